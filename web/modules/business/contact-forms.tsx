import { Plus } from 'lucide-react';
import { EditFormButtons } from '../../core/components/edit-actions';
import { CARD, EDIT_FORM, INPUT, PRIMARY_BUTTON } from '../../core/components/field-styles';
import { useRequiredFieldForm } from '../../core/components/use-titled-form';
import { useLocale } from '../../core/locale/locale-context';
import { EMPTY_CONTACT, type ContactForm } from './business-payloads';

function TextField({ label, value, onChange }: { label: string; value: string; onChange: (value: string) => void }) {
  return <input aria-label={label} placeholder={label} value={value} onChange={(event) => onChange(event.target.value)} className={INPUT} />;
}

function FollowUpField({ value, onChange }: { value: string; onChange: (value: string) => void }) {
  const { tx } = useLocale();
  const label = tx('下次跟进日期（自动同步提醒）', 'Next follow-up date (auto-syncs reminder)');
  return <input type="date" aria-label={label} title={label} value={value} onChange={(event) => onChange(event.target.value)} className={INPUT} />;
}

/** The form that adds a contact. */
export function NewContactForm({ onCreate }: { onCreate: (form: ContactForm) => Promise<boolean> }) {
  const { tx } = useLocale();
  const { form, change, canSubmit, submit } = useRequiredFieldForm('name', () => EMPTY_CONTACT, onCreate, EMPTY_CONTACT);
  return (
    <form aria-label={tx('新增联系人', 'New contact')} onSubmit={(event) => void submit(event)} className={`${CARD} grid gap-2 md:grid-cols-3`}>
      <TextField label={tx('姓名 *', 'Name *')} value={form.name} onChange={(name) => change({ name })} />
      <TextField label={tx('角色 / 公司', 'Role / Company')} value={form.role_or_company} onChange={(role_or_company) => change({ role_or_company })} />
      <TextField label={tx('联系渠道（微信/邮箱）', 'Channel (WeChat/Email)')} value={form.contact_channel} onChange={(contact_channel) => change({ contact_channel })} />
      <FollowUpField value={form.next_followup_at} onChange={(next_followup_at) => change({ next_followup_at })} />
      <TextField label={tx('沟通摘要 / 跟进要点', 'Notes / follow-up key points')} value={form.notes_summary} onChange={(notes_summary) => change({ notes_summary })} />
      <button type="submit" disabled={!canSubmit} className={PRIMARY_BUTTON}>
        <Plus size={14} aria-hidden="true" />
        {tx('添加', 'Add')}
      </button>
    </form>
  );
}

interface EditorProps {
  initial: ContactForm;
  onSave: (form: ContactForm) => Promise<boolean>;
  onCancel: () => void;
}

/** A contact's row in edit mode; it stays open with what was typed when the engine refuses it. */
export function ContactEditor({ initial, onSave, onCancel }: EditorProps) {
  const { tx } = useLocale();
  const { form, change, canSubmit, submit } = useRequiredFieldForm('name', () => initial, onSave);
  const notes = tx('沟通摘要', 'Notes summary');
  return (
    <form aria-label={tx('编辑联系人', 'Edit Contact')} onSubmit={(event) => void submit(event)} className={`${EDIT_FORM} grid gap-2 md:grid-cols-2`}>
      <TextField label={tx('姓名 *', 'Name *')} value={form.name} onChange={(name) => change({ name })} />
      <TextField label={tx('角色 / 公司', 'Role / Company')} value={form.role_or_company} onChange={(role_or_company) => change({ role_or_company })} />
      <TextField label={tx('联系渠道', 'Contact channel')} value={form.contact_channel} onChange={(contact_channel) => change({ contact_channel })} />
      <FollowUpField value={form.next_followup_at} onChange={(next_followup_at) => change({ next_followup_at })} />
      <textarea
        aria-label={notes}
        placeholder={notes}
        rows={2}
        value={form.notes_summary}
        onChange={(event) => change({ notes_summary: event.target.value })}
        className={`${INPUT} md:col-span-2`}
      />
      <div className="flex md:col-span-2">
        <EditFormButtons canSave={canSubmit} onCancel={onCancel} saveLabel={tx('保存', 'Save')} />
      </div>
    </form>
  );
}
