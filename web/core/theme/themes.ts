import { Cpu, Heart, Moon, Sun, type LucideIcon } from 'lucide-react';

export type ThemeId = 'default' | 'light' | 'scifi' | 'cozy';

export interface ThemeDefinition {
  id: ThemeId;
  themeColor: string;
  previewBg: string;
  previewCard: string;
  previewAccent: string;
  icon: LucideIcon;
  colorScheme: 'dark' | 'light';
  nameKey: `theme.${ThemeId}`;
  descKey: `theme.${ThemeId}Desc`;
}

/** The four themes, in the order of the settings cards and of cycling. */
export const THEMES: readonly ThemeDefinition[] = [
  theme('default', '#0b0f17', '#020617', '#0f172a', '#6366f1', Moon, 'dark'),
  theme('light', '#f8fafc', '#f8fafc', '#ffffff', '#4f46e5', Sun, 'light'),
  theme('scifi', '#030916', '#030916', '#081529', '#06b6d4', Cpu, 'dark'),
  theme('cozy', '#fff6f9', '#fff6f9', '#ffffff', '#ec4899', Heart, 'light'),
];

function theme(
  id: ThemeId,
  themeColor: string,
  previewBg: string,
  previewCard: string,
  previewAccent: string,
  icon: LucideIcon,
  colorScheme: 'dark' | 'light',
): ThemeDefinition {
  return {
    id,
    themeColor,
    previewBg,
    previewCard,
    previewAccent,
    icon,
    colorScheme,
    nameKey: `theme.${id}`,
    descKey: `theme.${id}Desc`,
  };
}

export const THEME_STORAGE_KEY = 'quorvell_theme';

export function isThemeId(value: unknown): value is ThemeId {
  return THEMES.some((entry) => entry.id === value);
}

/** The browser bar colour of a theme; an unknown id falls back to the first row's. */
export function themeColorOf(id: string): string {
  return (THEMES.find((entry) => entry.id === id) ?? THEMES[0]!).themeColor;
}

/** The theme after `id` in the cycling order, wrapping after the last. */
export function nextThemeId(id: ThemeId): ThemeId {
  const index = THEMES.findIndex((entry) => entry.id === id);
  return THEMES[(index + 1) % THEMES.length]!.id;
}

/** Themes whose switch plays the full-screen animation. */
export function isAnimatedTheme(id: ThemeId): boolean {
  return id === 'scifi' || id === 'cozy';
}
