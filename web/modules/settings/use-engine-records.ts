import { useCallback, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import type { BackupLogEntry, PairingInfo, SettingsRecord, WeChatStatus } from './settings-types';

/**
 * The four engine records of the page. `load` requests them together and applies each answer as
 * it arrives, so one failing request leaves the others shown; the first failure's message goes
 * to `onError`. The messaging bot's status is the exception: an engine without the bot channel
 * has no such route, and its card then simply reads "not linked". Answers of a load that a newer
 * one replaced are dropped.
 */
export function useEngineRecords(onError: (message: string) => void) {
  const [settings, setSettings] = useState<SettingsRecord | null>(null);
  const [pairing, setPairing] = useState<PairingInfo | null>(null);
  const [logs, setLogs] = useState<BackupLogEntry[]>([]);
  const [weChat, setWeChat] = useState<WeChatStatus | null>(null);
  const generation = useRef(0);

  const load = useCallback(async () => {
    const current = ++generation.current;
    let failed = false;
    const apply = <T,>(request: Promise<T>, take: (value: T) => void, quiet = false) =>
      request.then(
        (value) => {
          if (current === generation.current) take(value);
        },
        (error: unknown) => {
          if (quiet || current !== generation.current || failed) return;
          failed = true;
          onError(errorText(error));
        },
      );
    await Promise.all([
      apply(api.getSettings<SettingsRecord>(), setSettings),
      apply(api.getPairingInfo<PairingInfo>(), setPairing),
      apply(api.listBackupLogs<BackupLogEntry[]>(), (value) => setLogs(Array.isArray(value) ? value : [])),
      apply(api.getWeChatStatus<WeChatStatus>(), setWeChat, true),
    ]);
  }, [onError]);

  const reloadLogs = useCallback(async () => {
    const value = await api.listBackupLogs<BackupLogEntry[]>();
    setLogs(Array.isArray(value) ? value : []);
  }, []);

  return { settings, pairing, logs, weChat, setWeChat, load, reloadLogs };
}
