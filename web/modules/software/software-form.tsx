import { Plus } from 'lucide-react';
import { EditFormButtons } from '../../core/components/edit-actions';
import { CARD, EDIT_FORM, INPUT, PRIMARY_BUTTON } from '../../core/components/field-styles';
import { useRequiredFieldForm } from '../../core/components/use-titled-form';
import { useLocale } from '../../core/locale/locale-context';
import { CLEARED_SOFTWARE, EMPTY_SOFTWARE, type SoftwareForm } from './software-payloads';
import { BILLING_CYCLES, ENTRY_CATEGORIES, PRICE_CURRENCIES, SOFTWARE_STATUSES } from './software-types';

interface FieldsProps {
  form: SoftwareForm;
  change: (changes: Partial<SoftwareForm>) => void;
  editing: boolean;
}

/** An entry's fields; the editor words some of them its own way and adds the status. */
function SoftwareFields({ form, change, editing }: FieldsProps) {
  const { tx } = useLocale();
  const input = (name: keyof SoftwareForm, label: string, placeholder = label) => (
    <input aria-label={label} placeholder={placeholder} value={form[name]} onChange={(event) => change({ [name]: event.target.value })} className={INPUT} />
  );
  const select = (name: keyof SoftwareForm, label: string, choices: readonly { id: string; zh: string; en: string }[]) => (
    <select aria-label={label} value={form[name]} onChange={(event) => change({ [name]: event.target.value })} className={INPUT}>
      {choices.map((choice) => (
        <option key={choice.id} value={choice.id}>
          {tx(choice.zh, choice.en)}
        </option>
      ))}
    </select>
  );
  const renewal = tx('下次续费日（自动提前7天提醒）', 'Next renewal date (7-day auto alert)');
  const account = editing ? tx('脱敏账号标识', 'Masked account ID') : tx('脱敏账号标识（如 ja***@gmail.com）', 'Masked account ID (e.g. ja***@gmail.com)');
  return (
    <div className="grid gap-2 md:grid-cols-2 lg:grid-cols-4">
      {input('name', editing ? tx('软件名称 *', 'Software name *') : tx('软件名称（如 Tailscale / Cursor）*', 'Software name (e.g. Tailscale / Cursor) *'))}
      {select('category', tx('分类', 'Category'), ENTRY_CATEGORIES)}
      {editing && select('status', tx('状态', 'Status'), SOFTWARE_STATUSES)}
      {input('account_identifier', tx('脱敏账号标识', 'Masked account ID'), account)}
      {input('vault_uri', editing ? tx('密码库 URI', 'Password vault URI') : tx('密码库 URI（如 bitwarden://item/xxx）', 'Vault URI (e.g. bitwarden://item/xxx)'))}
      {input('official_url', editing ? tx('官网 URL', 'Official URL') : tx('官网 URL（可选）', 'Official URL (optional)'))}
      {select('billing_cycle', tx('计费方式', 'Billing'), BILLING_CYCLES)}
      <input
        aria-label={tx('价格', 'Price')}
        placeholder={tx('价格', 'Price')}
        type="number"
        step="0.01"
        value={form.price_amount}
        onChange={(event) => change({ price_amount: event.target.value })}
        className={INPUT}
      />
      <select aria-label={tx('币种', 'Currency')} value={form.price_currency} onChange={(event) => change({ price_currency: event.target.value })} className={INPUT}>
        {PRICE_CURRENCIES.map((code) => (
          <option key={code} value={code}>
            {code}
          </option>
        ))}
      </select>
      <input
        type="date"
        aria-label={renewal}
        title={renewal}
        value={form.next_renewal_at}
        onChange={(event) => change({ next_renewal_at: event.target.value })}
        className={INPUT}
      />
    </div>
  );
}

/** The form that adds an entry; category, billing and currency stay for the next one. */
export function NewSoftwareForm({ onCreate }: { onCreate: (form: SoftwareForm) => Promise<boolean> }) {
  const { tx } = useLocale();
  const { form, change, submit, canSubmit } = useRequiredFieldForm('name', () => EMPTY_SOFTWARE, onCreate, CLEARED_SOFTWARE);
  return (
    <form aria-label={tx('收录软件', 'Add Software')} onSubmit={(event) => void submit(event)} className={`${CARD} space-y-2`}>
      <SoftwareFields form={form} change={change} editing={false} />
      <div className="flex justify-end">
        <button type="submit" disabled={!canSubmit} className={PRIMARY_BUTTON}>
          <Plus size={14} aria-hidden="true" />
          {tx('收录软件', 'Add Software')}
        </button>
      </div>
    </form>
  );
}

interface EditorProps {
  initial: SoftwareForm;
  onSave: (form: SoftwareForm) => Promise<boolean>;
  onCancel: () => void;
}

/** The editor of one entry; it stays open with what was typed when the engine refuses it. */
export function SoftwareEditor({ initial, onSave, onCancel }: EditorProps) {
  const { tx } = useLocale();
  const { form, change, submit, canSubmit } = useRequiredFieldForm('name', () => initial, onSave);
  const heading = tx('编辑软件资产', 'Edit Software Asset');
  return (
    <form aria-label={heading} onSubmit={(event) => void submit(event)} className={EDIT_FORM}>
      <h2 className="text-sm font-semibold text-indigo-200">{heading}</h2>
      <SoftwareFields form={form} change={change} editing />
      <div className="flex">
        <EditFormButtons canSave={canSubmit} onCancel={onCancel} saveLabel={tx('保存修改', 'Save Changes')} />
      </div>
    </form>
  );
}
