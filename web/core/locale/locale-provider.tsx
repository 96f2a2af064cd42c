import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { syncUiPreferences } from '../preferences/sync-ui-preferences';
import type { SyncUiPreferences } from '../preferences/ui-preferences';
import { readPreference, writePreference } from '../storage/local-preference';
import { LocaleContext, type LocaleContextValue } from './locale-context';
import { isLocaleId, LOCALE_STORAGE_KEY, type LocaleId } from './locales';
import { inlineText, translate } from './translate';

function storedLocale(): LocaleId {
  const stored = readPreference(LOCALE_STORAGE_KEY);
  return isLocaleId(stored) ? stored : 'zh-CN';
}

function applyLocale(id: LocaleId): void {
  if (typeof document !== 'undefined') document.documentElement.setAttribute('lang', id);
}

export function LocaleProvider({
  children,
  syncPreferences = syncUiPreferences,
}: {
  children: ReactNode;
  /** Where a user's choice is shared; tests hand in a recorder. */
  syncPreferences?: SyncUiPreferences;
}) {
  const [locale, setCurrent] = useState<LocaleId>(storedLocale);

  const setLocale = useCallback(
    (id: LocaleId, sync = true) => {
      setCurrent(id);
      applyLocale(id);
      writePreference(LOCALE_STORAGE_KEY, id);
      if (sync) syncPreferences({ ui_locale: id });
    },
    [syncPreferences],
  );

  useEffect(() => applyLocale(locale), [locale]);

  const value = useMemo<LocaleContextValue>(
    () => ({
      locale,
      setLocale,
      t: (key, values) => translate(locale, key, values),
      tx: (zh, en, tw) => inlineText(locale, zh, en, tw),
    }),
    [locale, setLocale],
  );
  return <LocaleContext.Provider value={value}>{children}</LocaleContext.Provider>;
}
