import type { LocaleId } from '../locale/locales';
import type { ThemeId } from '../theme/themes';

/** The interface choices the engine keeps for all of the user's devices. */
export interface UiPreferences {
  ui_theme?: ThemeId;
  ui_locale?: LocaleId;
}

/** Sends a user's interface choice to the engine; never throws, failures are dropped. */
export type SyncUiPreferences = (prefs: UiPreferences) => void;
