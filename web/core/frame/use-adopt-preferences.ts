import { useEffect, useRef } from 'react';
import { api } from '../api/api';
import { isLocaleId, LOCALE_STORAGE_KEY } from '../locale/locales';
import { useLocale } from '../locale/locale-context';
import { readPreference } from '../storage/local-preference';
import { useTheme } from '../theme/theme-context';
import { isThemeId, THEME_STORAGE_KEY } from '../theme/themes';

interface StoredUiSettings {
  ui_locale?: string | null;
  ui_theme?: string | null;
}

/**
 * Once the engine is reachable with a token, adopts the locale and theme it keeps for the user,
 * each only when this browser has no choice of its own; adoption neither animates nor writes back.
 */
export function useAdoptPreferences(active: boolean) {
  const { setLocale } = useLocale();
  const { setTheme } = useTheme();
  const adopted = useRef(false);

  useEffect(() => {
    if (!active || adopted.current) return;
    adopted.current = true;
    api
      .getSettings<StoredUiSettings>()
      .then((settings) => {
        if (readPreference(LOCALE_STORAGE_KEY) === null && isLocaleId(settings?.ui_locale)) {
          setLocale(settings.ui_locale, false);
        }
        if (readPreference(THEME_STORAGE_KEY) === null && isThemeId(settings?.ui_theme)) {
          setTheme(settings.ui_theme, false);
        }
      })
      // The engine's choice is a convenience; without it the page keeps its defaults.
      .catch(() => {});
  }, [active, setLocale, setTheme]);
}
