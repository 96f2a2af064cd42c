// The view of each section, and the toolbox's widgets, handed to the core frame by the page entry.
import type { SectionTable } from '../core/sections/section-table';
import AboutSection from './about';
import AgentsSection from './agents';
import BusinessSection from './business';
import ChatSection from './chat';
import CostsSection from './costs';
import InboxSection from './inbox';
import InvestingSection from './investing';
import LlmSection from './llm';
import ObsidianSection from './obsidian';
import RemindersSection from './reminders';
import SettingsSection from './settings';
import SoftwareSection from './software';
import StudySection from './study';
import TodaySection from './today';
import TodosSection from './todos';
import ToolboxSection from './toolbox';

export const SECTIONS: SectionTable = {
  today: TodaySection,
  inbox: InboxSection,
  todos: TodosSection,
  reminders: RemindersSection,
  chat: ChatSection,
  llm: LlmSection,
  study: StudySection,
  agents: AgentsSection,
  investing: InvestingSection,
  business: BusinessSection,
  software: SoftwareSection,
  toolbox: ToolboxSection,
  costs: CostsSection,
  obsidian: ObsidianSection,
  settings: SettingsSection,
  about: AboutSection,
};

export { TOOLBOX_WIDGETS } from './toolbox/widget-catalogue';
