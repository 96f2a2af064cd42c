import { Cpu } from 'lucide-react';
import { useState } from 'react';
import type { Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { CallHistoryPanel } from './call-history-panel';
import { DefaultModelBanner } from './default-model-banner';
import { ModelsTabs, type ModelsTab } from './models-tabs';
import { ProviderConfigPanel } from './provider-config-panel';
import { UsagePanel } from './usage-panel';
import { useModelsHeader } from './use-models-header';

interface Props {
  refreshSignal?: number;
  onNavigate?: Navigate;
}

/** The models section: providers and routing, usage and quota, and the call history. */
export function ModelsPage({ refreshSignal = 0, onNavigate }: Props) {
  const { t, tx } = useLocale();
  const [tab, setTab] = useState<ModelsTab>('config');
  const [featureFilter, setFeatureFilter] = useState('all');
  const [changes, setChanges] = useState(0);
  const header = useModelsHeader(`${refreshSignal}:${changes}`);
  const onChanged = () => setChanges((n) => n + 1);

  const jumpToHistory = (feature?: string) => {
    setFeatureFilter(feature || 'all');
    setTab('history');
  };

  return (
    <section aria-label={t('nav.llm')} className="@container min-w-0 space-y-4 overflow-x-hidden">
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0">
          <h1 className="flex items-center gap-2 text-lg font-semibold text-slate-100">
            <Cpu size={20} aria-hidden="true" className="text-indigo-400" />
            {t('nav.llm')}
          </h1>
          <p className="mt-0.5 text-xs text-slate-400">{t('llm.sectionSubtitle')}</p>
        </div>
        <button
          type="button"
          onClick={() => onNavigate?.('chat')}
          className="inline-flex shrink-0 items-center gap-1 rounded-lg border border-indigo-500/50 bg-indigo-500/10 px-3 py-1.5 text-xs font-medium text-indigo-200 hover:bg-indigo-500/20"
        >
          {tx('进入 AI 多模型对话 →', 'Open AI Chat →')}
        </button>
      </header>
      {header && (
        <DefaultModelBanner active={header.active} usage={header.usage} onOpenUsage={() => setTab('usage')} />
      )}
      <ModelsTabs active={tab} onSelect={setTab} />
      <div role="tabpanel" id={`llm-panel-${tab}`} aria-labelledby={`llm-tab-${tab}`}>
        {tab === 'config' && <ProviderConfigPanel refreshSignal={refreshSignal} onChanged={onChanged} />}
        {tab === 'usage' && <UsagePanel refreshSignal={refreshSignal} onJumpHistory={jumpToHistory} />}
        {tab === 'history' && (
          <CallHistoryPanel
            refreshSignal={refreshSignal}
            initialFeatureFilter={featureFilter}
            onOpenChat={(conversationId) =>
              onNavigate?.('chat', conversationId ? { conversationId } : undefined)
            }
          />
        )}
      </div>
    </section>
  );
}
