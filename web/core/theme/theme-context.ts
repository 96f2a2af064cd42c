import { createContext, useContext } from 'react';
import type { ThemeId } from './themes';

export interface ThemeContextValue {
  theme: ThemeId;
  setTheme: (id: ThemeId, animate?: boolean) => void;
  cycleTheme: () => void;
  /** The theme whose switch animation is playing, or null. */
  transitioningTheme: ThemeId | null;
  /** Grows by one for each animated switch, so a second switch restarts the overlay. */
  transitionSeq: number;
  dismissTransition: () => void;
}

export const ThemeContext = createContext<ThemeContextValue | null>(null);

export function useTheme(): ThemeContextValue {
  const value = useContext(ThemeContext);
  if (!value) throw new Error('useTheme needs a ThemeProvider above it');
  return value;
}
