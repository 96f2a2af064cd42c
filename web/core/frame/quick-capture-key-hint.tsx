import { useSyncExternalStore } from 'react';
import { getQuickCaptureKey, keyLabel, subscribeQuickCaptureKey } from '../api/quick-capture-key';
import { useLocale } from '../locale/locale-context';

const DEFAULT_ACCELERATOR = '<Alt>space';

/**
 * The quick-capture key as the shortcuts card shows it: ⌥ Space while that key works (and outside
 * the shell), else the key the shell registered instead, or that none is set.
 */
export function QuickCaptureKeyHint() {
  const { t } = useLocale();
  const key = useSyncExternalStore(subscribeQuickCaptureKey, getQuickCaptureKey);
  let text = '⌥ Space';
  if (key && !key.active) text = t('shell.quickCaptureKeyUnset');
  else if (key && key.accelerator !== DEFAULT_ACCELERATOR) text = keyLabel(key.accelerator);
  return <kbd className="font-mono text-slate-500">{text}</kbd>;
}
