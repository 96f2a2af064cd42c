import { Check, X } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { EDITABLE_STATUSES } from './inbox-choices';
import type { InboxChanges, InboxItem, InboxStatus } from './inbox-types';

interface Props {
  item: InboxItem;
  onSave: (changes: InboxChanges) => void;
  onCancel: () => void;
}

/** A card in edit mode: its text, summary and status, saved only with some text. */
export function InboxEditor({ item, onSave, onCancel }: Props) {
  const { tx } = useLocale();
  const [raw, setRaw] = useState(item.raw_content);
  const [summary, setSummary] = useState(item.ai_summary ?? '');
  const [status, setStatus] = useState<InboxStatus>(item.status);

  const save = (event: FormEvent) => {
    event.preventDefault();
    if (!raw.trim()) return;
    onSave({ raw_content: raw.trim(), ai_summary: summary.trim() || null, status });
  };

  const summaryLabel = tx('摘要（可选）', 'Summary (optional)');
  return (
    <form onSubmit={save} onClick={(event) => event.stopPropagation()} onKeyDown={(event) => event.stopPropagation()} className="space-y-2">
      <textarea
        rows={3}
        value={raw}
        onChange={(event) => setRaw(event.target.value)}
        aria-label={tx('条目内容', 'Item text')}
        className="w-full rounded-lg border border-slate-700 bg-slate-950 p-2 text-sm text-slate-100"
      />
      <div className="flex flex-wrap items-center gap-2">
        <input
          value={summary}
          onChange={(event) => setSummary(event.target.value)}
          placeholder={summaryLabel}
          aria-label={summaryLabel}
          className="min-w-0 flex-1 basis-48 rounded-lg border border-slate-700 bg-slate-950 px-2 py-1.5 text-sm text-slate-100"
        />
        <select
          value={status}
          onChange={(event) => setStatus(event.target.value as InboxStatus)}
          aria-label={tx('状态', 'Status')}
          className="rounded-lg border border-slate-700 bg-slate-950 px-2 py-1.5 text-sm text-slate-100"
        >
          {EDITABLE_STATUSES.map((choice) => (
            <option key={choice.value} value={choice.value}>
              {tx(choice.zh, choice.en)}
            </option>
          ))}
        </select>
        <button type="submit" className="inline-flex items-center rounded-lg bg-emerald-600 px-3 py-1.5 text-sm text-white hover:bg-emerald-500">
          <Check size={14} aria-hidden="true" /> 保存
        </button>
        <button
          type="button"
          onClick={onCancel}
          className="inline-flex items-center rounded-lg bg-slate-700 px-3 py-1.5 text-sm text-slate-100 hover:bg-slate-600"
        >
          <X size={14} aria-hidden="true" /> 取消
        </button>
      </div>
    </form>
  );
}
