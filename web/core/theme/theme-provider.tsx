import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { syncUiPreferences } from '../preferences/sync-ui-preferences';
import type { SyncUiPreferences } from '../preferences/ui-preferences';
import { readPreference, writePreference } from '../storage/local-preference';
import { applyTheme } from './apply-theme';
import { ThemeContext, type ThemeContextValue } from './theme-context';
import { isAnimatedTheme, isThemeId, nextThemeId, THEME_STORAGE_KEY, type ThemeId } from './themes';

/** How long the switch overlay stays before it clears itself (its fade runs 1.5 s). */
export const THEME_TRANSITION_MS = 1520;

function storedTheme(): ThemeId {
  const stored = readPreference(THEME_STORAGE_KEY);
  return isThemeId(stored) ? stored : 'default';
}

export function ThemeProvider({
  children,
  syncPreferences = syncUiPreferences,
}: {
  children: ReactNode;
  /** Where a user's choice is shared; tests hand in a recorder. */
  syncPreferences?: SyncUiPreferences;
}) {
  const [theme, setCurrent] = useState<ThemeId>(storedTheme);
  const [transitioningTheme, setTransitioning] = useState<ThemeId | null>(null);
  const [transitionSeq, setTransitionSeq] = useState(0);
  const themeRef = useRef(theme);
  const timerRef = useRef<ReturnType<typeof setTimeout> | null>(null);

  const cancelTimer = useCallback(() => {
    if (timerRef.current !== null) clearTimeout(timerRef.current);
    timerRef.current = null;
  }, []);

  const dismissTransition = useCallback(() => {
    cancelTimer();
    setTransitioning(null);
  }, [cancelTimer]);

  const setTheme = useCallback(
    (id: ThemeId, animate = true) => {
      const animating = animate && id !== themeRef.current && isAnimatedTheme(id);
      themeRef.current = id;
      setCurrent(id);
      applyTheme(id);
      writePreference(THEME_STORAGE_KEY, id);
      if (animating) {
        cancelTimer();
        setTransitionSeq((seq) => seq + 1);
        setTransitioning(id);
        timerRef.current = setTimeout(() => {
          timerRef.current = null;
          setTransitioning(null);
        }, THEME_TRANSITION_MS);
      } else if (animate) {
        dismissTransition();
      }
      // Only a user's own choice is shared; adopting the engine's value must not echo it back.
      if (animate) syncPreferences({ ui_theme: id });
    },
    [cancelTimer, dismissTransition, syncPreferences],
  );

  const cycleTheme = useCallback(() => setTheme(nextThemeId(themeRef.current)), [setTheme]);

  useEffect(() => applyTheme(theme), [theme]);
  useEffect(() => cancelTimer, [cancelTimer]);

  const value = useMemo<ThemeContextValue>(
    () => ({ theme, setTheme, cycleTheme, transitioningTheme, transitionSeq, dismissTransition }),
    [theme, setTheme, cycleTheme, transitioningTheme, transitionSeq, dismissTransition],
  );
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}
