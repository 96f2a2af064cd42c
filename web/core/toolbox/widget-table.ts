import type { LucideIcon } from 'lucide-react';
import { createContext, useContext, type ComponentType } from 'react';
import type { ToolboxWidgetId } from './widget-switches';

/** One toolbox widget as the frame shows it: its look, its words and its view. */
export interface ToolboxWidget {
  icon: LucideIcon;
  /** The icon's colour classes. */
  accent: string;
  name: { zh: string; en: string };
  description: { zh: string; en: string };
  /** `compact` is true in the inspector's narrow column. */
  View: ComponentType<{ compact: boolean }>;
}

// Core never imports a module: the page entry hands the frame the toolbox's widgets, as it does
// the section table.
export type WidgetTable = Partial<Record<ToolboxWidgetId, ToolboxWidget>>;

export const WidgetTableContext = createContext<WidgetTable>({});

export function useWidgetTable(): WidgetTable {
  return useContext(WidgetTableContext);
}
