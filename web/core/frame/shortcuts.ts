// Global key bindings, declared once as data: each entry's test decides whether a key press is
// its own, and the first entry that matches wins (so Command+Shift+K still toggles the palette).

export type ShortcutAction = 'togglePalette' | 'goToday';

export interface Shortcut {
  action: ShortcutAction;
  matches: (event: KeyboardEvent) => boolean;
}

const withCommand = (event: KeyboardEvent) => event.metaKey || event.ctrlKey;

export const SHORTCUTS: readonly Shortcut[] = [
  {
    action: 'togglePalette',
    matches: (event) => withCommand(event) && event.key.toLowerCase() === 'k',
  },
  {
    action: 'goToday',
    matches: (event) => withCommand(event) && event.shiftKey && event.key.toLowerCase() === 'd',
  },
];

/** The action a key press stands for, or null. */
export function shortcutFor(event: KeyboardEvent): ShortcutAction | null {
  return SHORTCUTS.find((shortcut) => shortcut.matches(event))?.action ?? null;
}
