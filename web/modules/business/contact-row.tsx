import { CheckCheck } from 'lucide-react';
import { RowActions } from '../../core/components/edit-actions';
import { useLocale } from '../../core/locale/locale-context';
import type { BizContact } from './business-types';
import { isFollowUpDue } from './follow-up-dates';

interface Props {
  contact: BizContact;
  now: Date;
  onDone: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

/** A contact: who, where to reach them, what was said, and when to follow up (amber when due). */
export function ContactRow({ contact, now, onDone, onEdit, onDelete }: Props) {
  const { tx } = useLocale();
  const due = isFollowUpDue(contact.next_followup_at, now);
  return (
    <div className="qv-surface-card flex flex-col gap-2 rounded-xl border border-slate-800 bg-slate-900 p-3 text-sm md:flex-row md:items-start">
      <div className="min-w-0 flex-1 space-y-1">
        <p className="flex flex-wrap items-center gap-2">
          <strong className="text-slate-100">{contact.name}</strong>
          {contact.role_or_company && <span className="text-xs text-slate-400">{contact.role_or_company}</span>}
          {contact.contact_channel && <span className="rounded-md bg-indigo-500/15 px-1.5 py-0.5 text-[11px] text-indigo-300">{contact.contact_channel}</span>}
        </p>
        {contact.notes_summary && <p className="text-xs break-words whitespace-pre-wrap text-slate-300">{contact.notes_summary}</p>}
        <p className="flex flex-wrap gap-x-4 text-xs text-slate-500">
          <span>
            {tx('上次沟通：', 'Last contact: ')}
            {contact.last_contact_at ? contact.last_contact_at.slice(0, 10) : '-'}
          </span>
          <span className={due ? 'font-bold text-amber-400' : undefined}>
            {tx('下次跟进：', 'Next follow-up: ')}
            {contact.next_followup_at ? contact.next_followup_at.slice(0, 10) : tx('未设置', 'Not set')}
          </span>
        </p>
      </div>
      <div className="flex shrink-0 items-center gap-1">
        <button
          type="button"
          onClick={onDone}
          className="inline-flex items-center gap-1 rounded-lg border border-emerald-500/40 px-2 py-1 text-xs text-emerald-300 hover:bg-emerald-500/10"
        >
          <CheckCheck size={13} aria-hidden="true" />
          {tx('完成跟进 (+7天)', 'Done (+7d)')}
        </button>
        <RowActions editLabel={tx('编辑联系人', 'Edit Contact')} deleteLabel={tx('删除联系人', 'Delete Contact')} onEdit={onEdit} onDelete={onDelete} />
      </div>
    </div>
  );
}
