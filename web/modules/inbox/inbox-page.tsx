import { Inbox, Send } from 'lucide-react';
import { useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { AiFeatureStrip } from '../../core/components/ai-feature-strip';
import { LineEntryForm } from '../../core/components/line-entry-form';
import type { SectionProps } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { inboxCapture } from '../../core/quick-capture/capture-content-type';
import { InboxCard } from './inbox-card';
import { STATUS_FILTERS, inspectOf, type ConversionTarget } from './inbox-choices';
import { InboxEditor } from './inbox-editor';
import type { InboxChanges, InboxFilter, InboxItem } from './inbox-types';
import { useInboxList } from './use-inbox-list';

type Props = Pick<SectionProps, 'refreshSignal' | 'onNavigate' | 'onSelectInspect'>;

/** Everything captured, reviewed and sent on to where it belongs. */
export function InboxPage({ refreshSignal, onNavigate, onSelectInspect }: Props) {
  const { tx } = useLocale();
  const [filter, setFilter] = useState<InboxFilter>('pending');
  const [editingId, setEditingId] = useState<string | null>(null);
  const { items, loaded, error, setError, reload, putFirst } = useInboxList(filter, refreshSignal);

  /** Runs a change, then reloads; a failure shows in the banner. Answers whether it succeeded. */
  const change = async (request: () => Promise<unknown>) => {
    try {
      await request();
    } catch (failure) {
      setError(errorText(failure));
      return false;
    }
    await reload();
    return true;
  };

  const captured = (item: InboxItem) => {
    if (filter === 'pending' || filter === 'all') putFirst(item);
    else void reload();
  };
  const convert = (item: InboxItem, target: ConversionTarget) =>
    change(() => api.convertInbox(item.id, { target_type: target })).then(() => {});
  const save = async (item: InboxItem, changes: InboxChanges) => {
    if (await change(() => api.updateInbox(item.id, changes))) setEditingId(null);
  };

  return (
    <div className="min-w-0 space-y-4">
      <InboxHeader filter={filter} onFilter={setFilter} />
      <CaptureLine onCaptured={captured} onError={setError} />
      <AiFeatureStrip scene="inbox" refreshSignal={refreshSignal} onConfigure={() => onNavigate?.('llm')} />
      {error && (
        <p role="alert" className="rounded-lg border border-rose-500/40 bg-rose-500/10 px-3 py-2 text-sm text-rose-300 [overflow-wrap:anywhere]">
          {error}
        </p>
      )}
      {items.length > 0 ? (
        <ul className="space-y-3" aria-label={tx('收件箱条目', 'Inbox items')}>
          {items.map((item) => (
            <InboxCard
              key={item.id}
              item={item}
              editor={
                editingId === item.id ? (
                  <InboxEditor item={item} onSave={(changes) => void save(item, changes)} onCancel={() => setEditingId(null)} />
                ) : null
              }
              onInspect={() => onSelectInspect?.(inspectOf(item))}
              onConvert={(target) => convert(item, target)}
              onEdit={() => setEditingId(item.id)}
              onDelete={() => void change(() => api.deleteInbox(item.id))}
            />
          ))}
        </ul>
      ) : (
        loaded && (
          <p className="rounded-xl border border-dashed border-slate-700 p-8 text-center text-sm text-slate-500">
            {tx('当前视图暂无条目', 'No items in this view')}
          </p>
        )
      )}
    </div>
  );
}

function InboxHeader({ filter, onFilter }: { filter: InboxFilter; onFilter: (filter: InboxFilter) => void }) {
  const { tx } = useLocale();
  return (
    <header className="flex flex-wrap items-start justify-between gap-3">
      <div className="min-w-0 flex-1 basis-64">
        <h2 className="flex items-center gap-2 text-lg font-semibold text-slate-100">
          <Inbox size={20} aria-hidden="true" className="shrink-0 text-indigo-400" />
          {tx('全局收件箱（Inbox）', 'Global Inbox')}
        </h2>
        <p className="mt-1 text-xs text-slate-400">
          {tx(
            '汇集 Option+Space 悬浮条、iOS 快捷指令与剪贴板闪念，支持在线编辑与 AI 辅助分诊流转',
            'Collects quick captures, iOS Shortcuts & clipboard notes with inline editing and AI triage',
          )}
        </p>
      </div>
      <div role="group" aria-label={tx('状态筛选', 'Status filter')} className="flex flex-wrap gap-1">
        {STATUS_FILTERS.map((choice) => (
          <button
            key={choice.value}
            type="button"
            aria-pressed={filter === choice.value}
            onClick={() => onFilter(choice.value)}
            className={`rounded-lg px-3 py-1.5 text-xs ${
              filter === choice.value ? 'bg-indigo-600 text-white' : 'border border-slate-700 text-slate-300 hover:bg-slate-800'
            }`}
          >
            {tx(choice.zh, choice.en)}
          </button>
        ))}
      </div>
    </header>
  );
}

function CaptureLine({ onCaptured, onError }: { onCaptured: (item: InboxItem) => void; onError: (text: string) => void }) {
  const { tx } = useLocale();
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);

  const submit = async () => {
    setBusy(true);
    onError('');
    try {
      const item = await api.createInbox<InboxItem>(inboxCapture(text));
      setText('');
      onCaptured(item);
    } catch (failure) {
      onError(errorText(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <LineEntryForm
      value={text}
      onChange={setText}
      onSubmit={() => void submit()}
      placeholder={tx('记录一条闪念、待办或粘贴网页 URL 回车入箱...', 'Capture an idea, task, or URL and press Enter...')}
      busy={busy}
      submitLabel={tx('入箱', 'Capture')}
      submitTone="bg-indigo-600 hover:bg-indigo-500"
      submitIcon={<Send size={14} aria-hidden="true" />}
    />
  );
}
