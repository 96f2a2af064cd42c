import {
  defaultWidgetSwitches,
  readWidgetSwitches,
  WIDGETS_CHANGED_EVENT,
  withEnabledToggled,
  withPinnedToggled,
  writeWidgetSwitches,
  type ToolboxWidgetId,
} from './widget-switches';
import { useStoredValue } from './use-stored-value';

/** The toolbox widget switches, live across every holder and tab, and the ways to change them. */
export function useWidgetSwitches() {
  const widgets = useStoredValue(readWidgetSwitches, WIDGETS_CHANGED_EVENT);
  return {
    widgets,
    // Each change starts from what is stored now, so two holders never undo each other.
    toggleEnabled: (id: ToolboxWidgetId) => writeWidgetSwitches(withEnabledToggled(readWidgetSwitches(), id)),
    togglePinned: (id: ToolboxWidgetId) => writeWidgetSwitches(withPinnedToggled(readWidgetSwitches(), id)),
    resetDefaults: () => writeWidgetSwitches(defaultWidgetSwitches()),
  };
}
