import { History, MessageSquare, Trash2 } from 'lucide-react';
import { useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { ConfirmDialog } from '../../core/components/confirm-dialog';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { CallLogView } from './call-log-view';
import { ConversationView } from './conversation-view';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import { MessageLine, RefreshButton } from './panel-controls';
import { useCallLogs } from './use-call-logs';
import { useConversations } from './use-conversations';

const PRUNE_DAYS = 30;

interface Props {
  refreshSignal: number;
  initialFeatureFilter?: string;
  /** Opens the chat section, at the conversation when one is given. */
  onOpenChat: (conversationId?: string) => void;
}

/** The "history" tab: every recorded model call, and the past chat conversations. */
export function CallHistoryPanel({ refreshSignal, initialFeatureFilter = 'all', onOpenChat }: Props) {
  const { tx } = useLocale();
  const [view, setView] = useState<'logs' | 'chats'>('logs');
  const [message, setMessage] = useState('');
  const [confirming, setConfirming] = useState(false);
  const logs = useCallLogs(initialFeatureFilter, refreshSignal, setMessage);
  const chats = useConversations(refreshSignal, setMessage);

  const prune = async () => {
    setConfirming(false);
    try {
      const answer = await api.clearLlmUsageLogs<{ deleted: number }>(PRUNE_DAYS);
      setMessage(fillPlaceholders(tx('已清理 {deleted} 条 30 天前记录', 'Cleared {deleted} older logs'), { deleted: answer?.deleted ?? 0 }));
      logs.reload();
    } catch (error) {
      setMessage(errorText(error));
    }
  };

  const switchClass = (active: boolean) =>
    `inline-flex items-center gap-1.5 rounded-md px-3 py-1.5 text-xs ${
      active ? 'bg-indigo-600 font-medium text-white' : 'text-slate-300 hover:bg-slate-800'
    }`;
  return (
    <div className="space-y-3">
      <div className="flex flex-wrap items-center gap-2">
        <div role="group" className="flex flex-wrap gap-1 rounded-lg border border-slate-800 bg-slate-900 p-1">
          <button type="button" onClick={() => setView('logs')} aria-pressed={view === 'logs'} className={switchClass(view === 'logs')}>
            <History size={14} aria-hidden="true" />
            {fillPlaceholders(tx('全部调用明细 ({total})', 'All AI Call Logs ({total})'), { total: logs.total })}
          </button>
          <button type="button" onClick={() => setView('chats')} aria-pressed={view === 'chats'} className={switchClass(view === 'chats')}>
            <MessageSquare size={14} aria-hidden="true" />
            {fillPlaceholders(tx('历史对话总览 ({n})', 'Chat History ({n})'), { n: chats.conversations.length })}
          </button>
        </div>
        <div className="ml-auto flex gap-2">
          {view === 'logs' && (
            <button type="button" onClick={() => setConfirming(true)} className={SECONDARY_BUTTON}>
              <Trash2 size={14} aria-hidden="true" />
              {tx('清理 30 天前日志', 'Prune >30d Logs')}
            </button>
          )}
          <RefreshButton onClick={view === 'logs' ? logs.reload : chats.reload} spinning={view === 'logs' && logs.loading} />
        </div>
      </div>
      <MessageLine message={message} />
      {view === 'logs' ? (
        <CallLogView logs={logs} onOpenChat={onOpenChat} />
      ) : (
        <ConversationView chats={chats} onOpenChat={onOpenChat} />
      )}
      {confirming && (
        <ConfirmDialog
          title={tx('清理 30 天前日志', 'Prune >30d Logs')}
          message={tx(
            '确定清空 30 天前的调用明细记录吗？（不会删除你的 AI 对话历史）',
            'Clear call logs older than 30 days? (Your AI chat conversations will NOT be deleted)',
          )}
          confirmLabel={tx('清理', 'Clear')}
          cancelLabel={tx('取消', 'Cancel')}
          onConfirm={() => void prune()}
          onCancel={() => setConfirming(false)}
        />
      )}
    </div>
  );
}
