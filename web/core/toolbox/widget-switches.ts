import { readPreference, writePreference } from '../storage/local-preference';

// Which toolbox widgets are on and which are pinned to the inspector, kept in browser storage and
// shared live by every place that shows them. A widget is only ever pinned while it is enabled.

export const TOOLBOX_WIDGET_IDS = ['weather', 'translate', 'calculator', 'qrcode', 'pomodoro', 'converter'] as const;
export type ToolboxWidgetId = (typeof TOOLBOX_WIDGET_IDS)[number];

export interface WidgetSwitch {
  id: ToolboxWidgetId;
  enabled: boolean;
  pinnedToSidebar: boolean;
}

export const WIDGET_SWITCHES_KEY = 'quorvell_toolbox_widgets_v1';
export const WIDGETS_CHANGED_EVENT = 'quorvell:toolbox-widgets-changed';

const DEFAULTS: Record<ToolboxWidgetId, Omit<WidgetSwitch, 'id'>> = {
  weather: { enabled: true, pinnedToSidebar: true },
  translate: { enabled: true, pinnedToSidebar: false },
  calculator: { enabled: true, pinnedToSidebar: false },
  qrcode: { enabled: true, pinnedToSidebar: false },
  pomodoro: { enabled: true, pinnedToSidebar: false },
  converter: { enabled: false, pinnedToSidebar: false },
};

export function defaultWidgetSwitches(): WidgetSwitch[] {
  return TOOLBOX_WIDGET_IDS.map((id) => ({ id, ...DEFAULTS[id] }));
}

function storedEntries(): Map<string, Record<string, unknown>> | null {
  const text = readPreference(WIDGET_SWITCHES_KEY);
  if (text === null) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (!Array.isArray(parsed)) return null;
  const byId = new Map<string, Record<string, unknown>>();
  for (const entry of parsed) {
    if (entry && typeof entry === 'object' && typeof (entry as { id?: unknown }).id === 'string') {
      byId.set((entry as { id: string }).id, entry as Record<string, unknown>);
    }
  }
  return byId;
}

/**
 * The switches in catalogue order. Missing, unreadable or malformed storage gives the defaults; a
 * widget without a stored entry, or a field that is not a boolean, takes its default; unknown
 * ids are dropped; a disabled widget reads as not pinned.
 */
export function readWidgetSwitches(): WidgetSwitch[] {
  const stored = storedEntries();
  if (!stored) return defaultWidgetSwitches();
  return TOOLBOX_WIDGET_IDS.map((id) => {
    const entry = stored.get(id);
    const fallback = DEFAULTS[id];
    if (!entry) return { id, ...fallback };
    const enabled = typeof entry.enabled === 'boolean' ? entry.enabled : fallback.enabled;
    const pinned = typeof entry.pinnedToSidebar === 'boolean' ? entry.pinnedToSidebar : fallback.pinnedToSidebar;
    return { id, enabled, pinnedToSidebar: enabled && pinned };
  });
}

/** Stores the whole list and tells every holder; a storage failure is ignored. */
export function writeWidgetSwitches(switches: WidgetSwitch[]): void {
  writePreference(WIDGET_SWITCHES_KEY, JSON.stringify(switches));
  window.dispatchEvent(new Event(WIDGETS_CHANGED_EVENT));
}

/** `switches` with `id` turned on or off; turning it off also unpins it. */
export function withEnabledToggled(switches: WidgetSwitch[], id: ToolboxWidgetId): WidgetSwitch[] {
  return switches.map((entry) => {
    if (entry.id !== id) return entry;
    const enabled = !entry.enabled;
    return { ...entry, enabled, pinnedToSidebar: enabled && entry.pinnedToSidebar };
  });
}

/** `switches` with `id` pinned or unpinned; pinning also turns it on. */
export function withPinnedToggled(switches: WidgetSwitch[], id: ToolboxWidgetId): WidgetSwitch[] {
  return switches.map((entry) => {
    if (entry.id !== id) return entry;
    const pinnedToSidebar = !entry.pinnedToSidebar;
    return { ...entry, pinnedToSidebar, enabled: entry.enabled || pinnedToSidebar };
  });
}
