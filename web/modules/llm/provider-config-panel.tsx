import { Cpu, Plus, ShieldCheck, X } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { FailoverBox } from './failover-box';
import { PRIMARY_BUTTON } from '../../core/components/field-styles';
import { NewProviderForm } from './new-provider-form';
import { ProviderCard } from './provider-card';
import { RoutingBox } from './routing-box';
import { useNewProviderForm } from './use-new-provider-form';
import { useProviderCards } from './use-provider-cards';
import { useProviderPanel } from './use-provider-panel';

interface Props {
  refreshSignal: number;
  /** Called after every change that can alter the default model or the routes. */
  onChanged: () => void;
}

/** The "config" tab: providers, failover and per-feature routing. */
export function ProviderConfigPanel({ refreshSignal, onChanged }: Props) {
  const { t, tx } = useLocale();
  const panel = useProviderPanel(refreshSignal);
  const cards = useProviderCards(panel, onChanged);
  const form = useNewProviderForm(panel, onChanged);
  const presetFor = (vendor: string) => panel.presets.find((preset) => preset.vendor === vendor);

  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0">
          <h2 className="flex items-center gap-2 text-base font-semibold text-slate-100">
            <Cpu size={18} aria-hidden="true" className="text-indigo-400" />
            {t('llm.sectionTitle')}
          </h2>
          <p className="mt-0.5 text-xs text-slate-400">{t('llm.sectionSubtitle')}</p>
        </div>
        <button type="button" onClick={form.toggle} aria-expanded={form.open} className={PRIMARY_BUTTON}>
          <Plus size={14} aria-hidden="true" />
          {t('llm.addCustom')}
        </button>
      </div>
      <div className="rounded-lg border border-emerald-500/30 bg-emerald-500/5 p-3 text-xs leading-relaxed text-slate-300">
        <p className="flex items-start gap-2">
          <ShieldCheck size={14} aria-hidden="true" className="mt-0.5 shrink-0 text-emerald-400" />
          <span>{t('llm.securityHint')}</span>
        </p>
        <p className="mt-1.5 pl-6 text-slate-400">
          {tx(
            '联动生效范围：设为「默认模型」且已启用的配置，除用于 AI 对话外，还将自动赋能「全局收件箱分诊（含微信消息）」、「Obsidian 网页剪藏要点摘要」及「投研快讯催化分析」（未配置或异常时自动降级为本地规则）。',
            'Connected AI features: Your enabled Default provider powers AI Chat AND automatically upgrades Global Inbox triage (incl. WeChat), Obsidian Web Clipper summaries, and Investing catalyst analysis (auto-falls back to local rules if unconfigured).',
          )}
        </p>
      </div>
      {panel.banner && (
        <div role="status" className="flex items-start justify-between gap-2 rounded-lg border border-indigo-500/40 bg-indigo-500/10 px-3 py-2 text-sm text-indigo-200">
          <span className="min-w-0 break-words">{panel.banner}</span>
          <button type="button" onClick={() => panel.setBanner('')} aria-label="×" className="shrink-0 text-indigo-300 hover:text-slate-100">
            <X size={14} aria-hidden="true" />
          </button>
        </div>
      )}
      <FailoverBox panel={panel} onChanged={onChanged} />
      {panel.routes.length > 0 && <RoutingBox panel={panel} onChanged={onChanged} />}
      {form.open && <NewProviderForm form={form} />}
      <ul className="grid grid-cols-1 gap-4 @3xl:grid-cols-2">
        {panel.providers.map((provider) => (
          <ProviderCard key={provider.id} provider={provider} preset={presetFor(provider.vendor)} cards={cards} />
        ))}
      </ul>
    </div>
  );
}
