import { FolderCog } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { INPUT, LABEL, PRIMARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { SectionCard } from './section-card';
import type { SettingsFormFields, SettingsRecord } from './settings-types';

const EMPTY_FORM: SettingsFormFields = {
  obsidian_vault_path: '',
  obsidian_managed_prefix: 'Quorvell',
  bark_url: '',
  tailscale_base_url: '',
  backup_git_enabled: false,
};

function formOf(record: SettingsRecord | null): SettingsFormFields {
  if (!record) return EMPTY_FORM;
  return {
    obsidian_vault_path: record.obsidian_vault_path ?? '',
    obsidian_managed_prefix: record.obsidian_managed_prefix ?? '',
    bark_url: record.bark_url ?? '',
    tailscale_base_url: record.tailscale_base_url ?? '',
    backup_git_enabled: record.backup_git_enabled === true,
  };
}

type TextField = Exclude<keyof SettingsFormFields, 'backup_git_enabled'>;

interface Props {
  /** The stored record; saving waits for it, so fields the form does not show are never lost. */
  record: SettingsRecord | null;
  onSave: (form: SettingsFormFields) => Promise<void>;
}

/** The engine's settings: the notes folder, push and private-network addresses, Git backup. */
export function SettingsForm({ record, onSave }: Props) {
  const { tx, t } = useLocale();
  const [form, setForm] = useState(() => formOf(record));
  const [saving, setSaving] = useState(false);
  const change = (changes: Partial<SettingsFormFields>) => setForm((current) => ({ ...current, ...changes }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!record || saving) return;
    setSaving(true);
    await onSave(form);
    setSaving(false);
  };

  const fields: [TextField, string, string][] = [
    ['obsidian_vault_path', tx('Obsidian Vault 根目录绝对路径', 'Obsidian Vault Absolute Path'), record?.obsidian_vault_suggested_path || '/Users/you/Documents/ObsidianVault'],
    ['obsidian_managed_prefix', tx('受管子目录前缀', 'Managed Subdirectory Prefix'), 'Quorvell'],
    ['bark_url', tx('Bark 推送地址（可选）', 'Bark Push URL (Optional)'), 'https://api.day.app/<your_key>'],
    ['tailscale_base_url', tx('Tailscale 内网访问地址（用于离家 5G 访问）', 'Tailscale Base URL (Remote 5G Access)'), 'http://my-computer.tailnet.ts.net:18790'],
  ];
  const title = tx('Obsidian 与引擎设置', 'Obsidian & Engine Settings');
  return (
    <SectionCard title={title} icon={FolderCog}>
      <form onSubmit={submit} aria-label={title} className="space-y-3">
        <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
          {fields.map(([name, label, placeholder]) => (
            <label key={name} className="block min-w-0 space-y-1">
              <span className={LABEL}>{label}</span>
              <input value={form[name]} onChange={(event) => change({ [name]: event.target.value })} placeholder={placeholder} className={`${INPUT} font-mono`} />
            </label>
          ))}
        </div>
        <label className="flex items-center gap-2 text-sm text-slate-300">
          <input type="checkbox" checked={form.backup_git_enabled} onChange={(event) => change({ backup_git_enabled: event.target.checked })} />
          {tx('备份时自动对 Obsidian Vault 执行 Git Commit & Push', 'Auto Git Commit & Push Obsidian Vault on backup')}
        </label>
        <button type="submit" disabled={!record || saving} className={PRIMARY_BUTTON}>
          {t('settings.saveBtn')}
        </button>
      </form>
    </SectionCard>
  );
}
