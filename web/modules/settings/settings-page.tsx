import { useCallback, useEffect, useState } from 'react';
import { api } from '../../core/api/api';
import { setAuthToken } from '../../core/api/connection-store';
import { errorText } from '../../core/api/error-text';
import type { HealthRecord } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { useTheme } from '../../core/theme/theme-context';
import { AppearanceSection } from './appearance-section';
import { BackendModeSection } from './backend-mode-section';
import { BackupSection } from './backup-section';
import { useHostText } from './host-wording';
import { PairingSection } from './pairing-section';
import { SettingsForm } from './settings-form';
import { SettingsHeader } from './settings-header';
import type { SettingsFormFields } from './settings-types';
import { TokenSection } from './token-section';
import { useBackendMode } from './use-backend-mode';
import { useEngineRecords } from './use-engine-records';
import { useWeChatLink } from './use-wechat-link';
import { WeChatSection } from './wechat-section';

interface Props {
  health?: HealthRecord | null;
  onTokenChanged?: () => void;
}

/** Language and theme, where the engine runs, the messaging bot, pairing, token, settings, backups. */
export function SettingsPage({ health, onTokenChanged }: Props) {
  const { tx, t, locale } = useLocale();
  const { theme } = useTheme();
  const [banner, setBanner] = useState('');
  const records = useEngineRecords(setBanner);
  const { load: loadRecords } = records;
  const text = useHostText();

  const afterSwitch = useCallback(() => {
    onTokenChanged?.();
    void loadRecords();
  }, [onTokenChanged, loadRecords]);
  const backend = useBackendMode({ say: setBanner, afterSwitch, text });
  const { readShellStatus } = backend;
  const weChat = useWeChatLink({ say: setBanner, setStatus: records.setWeChat });

  const load = useCallback(async () => {
    await readShellStatus();
    await loadRecords();
  }, [readShellStatus, loadRecords]);

  useEffect(() => {
    void load();
  }, [load]);

  const save = async (form: SettingsFormFields) => {
    if (!records.settings) return;
    // The whole stored record goes back, so fields this form does not show keep their values;
    // the read-only suggestion stays behind.
    const stored = { ...records.settings };
    delete stored.obsidian_vault_suggested_path;
    try {
      await api.updateSettings({ ...stored, ...form, ui_locale: locale, ui_theme: theme });
      setBanner(t('settings.saved'));
      await load();
    } catch (error) {
      setBanner(errorText(error));
    }
  };

  const applyToken = (token: string) => {
    setAuthToken(token);
    onTokenChanged?.();
    void load();
    setBanner(tx('本地 Token 已更新。', 'Local token updated.'));
  };

  const runBackup = async () => {
    setBanner(tx('正在执行 SQLite 热备...', 'Running SQLite hot snapshot...'));
    try {
      await api.runBackup();
      setBanner(tx('备份完成。', 'Backup completed.'));
    } catch (error) {
      setBanner(errorText(error));
    }
    // A failed run is logged too, so the log is worth reading either way.
    await records.reloadLogs().catch(() => {});
  };

  return (
    <div aria-label={t('settings.title')} className="mx-auto w-full max-w-5xl min-w-0 space-y-4">
      <SettingsHeader banner={banner} />
      <AppearanceSection />
      <BackendModeSection state={backend} />
      <WeChatSection status={records.weChat} link={weChat} />
      {records.pairing && <PairingSection pairing={records.pairing} say={setBanner} />}
      <TokenSection onApply={applyToken} />
      <SettingsForm key={records.settings ? JSON.stringify(records.settings) : 'unloaded'} record={records.settings} onSave={save} />
      <BackupSection logs={records.logs} health={health} onRun={() => void runBackup()} />
    </div>
  );
}
