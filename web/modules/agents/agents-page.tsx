import { useCallback, useState } from 'react';
import { api } from '../../core/api/api';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { COPIED_FEEDBACK_MS, INITIAL_AGENT } from './agent-choices';
import type { AgentProvider } from './agent-types';
import { AgentsHeader } from './agents-header';
import { errorText } from '../../core/api/error-text';
import { NewSessionForm } from './new-session-form';
import { SessionDetail } from './session-detail';
import { SessionList } from './session-list';
import { SetupGuide } from './setup-guide';
import { useAgentActions } from './use-agent-actions';
import { useAgentsOverview } from './use-agents-overview';
import { useCopyFeedback } from '../../core/components/use-copy-feedback';
import { useSessionDetail } from './use-session-detail';

/** The coding-agents console: which agents are installed, their sessions, and one session's detail. */
export function AgentsPage({ refreshSignal }: { refreshSignal?: number }) {
  const { tx } = useLocale();
  const [message, setMessage] = useState('');
  const [openGuide, setOpenGuide] = useState<string | null>(null);
  const [checking, setChecking] = useState(false);
  const [agent, setAgent] = useState<string>(INITIAL_AGENT);
  const overview = useAgentsOverview(refreshSignal, setMessage);
  const { providers, setProviders, sessions, selectedId, setSelectedId } = overview;
  const detail = useSessionDetail(selectedId, refreshSignal);
  const actions = useAgentActions({
    selectedId,
    select: setSelectedId,
    reload: overview.reload,
    reloadDetail: detail.reloadDetail,
    setMessage,
  });
  const { copiedKey, copy } = useCopyFeedback(
    useCallback(() => setMessage(tx('复制失败，请手动选中命令复制。', 'Copy failed, please copy manually.')), [tx]),
    COPIED_FEEDBACK_MS,
  );
  const closeGuide = useCallback(() => setOpenGuide(null), []);

  const check = async () => {
    setChecking(true);
    try {
      const list = await api.listAgentProviders<AgentProvider[]>();
      setProviders(list);
      setMessage(
        fillPlaceholders(
          tx(
            '环境检测完成：当前 {available}/{total} 个开发 Agent CLI 可用。',
            'Environment check complete: {available}/{total} coding agent CLIs available.',
          ),
          { available: list.filter((provider) => provider.available).length, total: list.length },
        ),
      );
    } catch (error) {
      setMessage(errorText(error));
    } finally {
      setChecking(false);
    }
  };

  const guideProvider = providers.find((provider) => provider.provider === openGuide);
  const selected = sessions.find((session) => session.id === selectedId);

  return (
    <div className="space-y-4">
      <AgentsHeader
        providers={providers}
        openGuide={openGuide}
        onToggleGuide={(id) => setOpenGuide((open) => (open === id ? null : id))}
        checking={checking}
        onCheck={() => void check()}
      />
      {guideProvider && (
        <SetupGuide
          provider={guideProvider}
          checking={checking}
          copiedKey={copiedKey}
          onCopy={(key, command) => void copy(key, command)}
          onRecheck={() => void check()}
          onUse={() => {
            setAgent(guideProvider.provider);
            closeGuide();
          }}
          onClose={closeGuide}
        />
      )}
      <p role="status" className={message ? 'rounded-lg bg-indigo-500/10 px-3 py-2 text-sm text-indigo-300' : 'sr-only'}>
        {message}
      </p>
      <NewSessionForm
        agent={agent}
        onAgentChange={setAgent}
        providers={providers}
        onCreate={actions.create}
        onOpenGuide={setOpenGuide}
      />
      <div className="grid gap-4 md:grid-cols-3">
        <div className="min-w-0">
          <SessionList
            sessions={sessions}
            loaded={overview.loaded}
            selectedId={selectedId}
            onSelect={setSelectedId}
            onDelete={(id) => void actions.remove(id)}
          />
        </div>
        <div className="min-w-0 md:col-span-2">
          {selected ? (
            <SessionDetail
              session={selected}
              logs={detail.logs}
              diff={detail.diff}
              actions={actions}
              onRefreshDiff={detail.reloadDetail}
            />
          ) : (
            <p className="rounded-xl border border-dashed border-slate-700 p-6 text-center text-sm text-slate-500">
              从左侧选择或新建一个开发 Agent 会话开始调度
            </p>
          )}
        </div>
      </div>
    </div>
  );
}
