import { describe, expect, it } from 'vitest';
import { readWidgetSwitches, WIDGET_SWITCHES_KEY, withEnabledToggled, withPinnedToggled, type WidgetSwitch } from './widget-switches';

const DEFAULTS = [
  { id: 'weather', enabled: true, pinnedToSidebar: true },
  { id: 'translate', enabled: true, pinnedToSidebar: false },
  { id: 'calculator', enabled: true, pinnedToSidebar: false },
  { id: 'qrcode', enabled: true, pinnedToSidebar: false },
  { id: 'pomodoro', enabled: true, pinnedToSidebar: false },
  { id: 'converter', enabled: false, pinnedToSidebar: false },
];

const pick = (list: WidgetSwitch[], id: string) => list.find((entry) => entry.id === id)!;

describe('readWidgetSwitches', () => {
  it.each([
    { name: 'nothing stored', stored: null },
    { name: 'not JSON', stored: '{oops' },
    { name: 'not a list', stored: '{"weather":{"enabled":false}}' },
    { name: 'entries without a text id', stored: '[{"id":3,"enabled":false},null,"weather"]' },
  ])('takes the defaults for $name', ({ stored }) => {
    if (stored !== null) localStorage.setItem(WIDGET_SWITCHES_KEY, stored);
    expect(readWidgetSwitches()).toEqual(DEFAULTS);
  });

  it('reads stored entries in catalogue order: a pinned disabled widget is unpinned, a missing one and a non-boolean take defaults, unknown ids drop', () => {
    localStorage.setItem(
      WIDGET_SWITCHES_KEY,
      JSON.stringify([
        { id: 'clock', enabled: true, pinnedToSidebar: true },
        { id: 'calculator', enabled: false, pinnedToSidebar: true },
        { id: 'weather', enabled: 'yes', pinnedToSidebar: false },
        { id: 'translate', enabled: true, pinnedToSidebar: 1 },
        { id: 'qrcode', enabled: true, pinnedToSidebar: true },
        { id: 'pomodoro', enabled: false },
      ]),
    );
    expect(readWidgetSwitches()).toEqual([
      { id: 'weather', enabled: true, pinnedToSidebar: false },
      { id: 'translate', enabled: true, pinnedToSidebar: false },
      { id: 'calculator', enabled: false, pinnedToSidebar: false },
      { id: 'qrcode', enabled: true, pinnedToSidebar: true },
      { id: 'pomodoro', enabled: false, pinnedToSidebar: false },
      { id: 'converter', enabled: false, pinnedToSidebar: false },
    ]);
  });
});

describe('switch changes', () => {
  const defaults = DEFAULTS as WidgetSwitch[];
  it.each([
    { name: 'pinning a disabled widget enables it', change: withPinnedToggled, id: 'converter', after: { enabled: true, pinnedToSidebar: true } },
    { name: 'disabling a pinned widget unpins it', change: withEnabledToggled, id: 'weather', after: { enabled: false, pinnedToSidebar: false } },
    { name: 'unpinning keeps a widget enabled', change: withPinnedToggled, id: 'weather', after: { enabled: true, pinnedToSidebar: false } },
    { name: 'enabling does not pin', change: withEnabledToggled, id: 'converter', after: { enabled: true, pinnedToSidebar: false } },
  ] as const)('$name', ({ change, id, after }) => {
    const changed = change(defaults, id);
    expect(pick(changed, id)).toEqual({ id, ...after });
    expect(changed.filter((entry) => entry.id !== id)).toEqual(defaults.filter((entry) => entry.id !== id));
  });
});
