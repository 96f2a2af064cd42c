import {
  Bell,
  BookOpen,
  Bot,
  Briefcase,
  Cpu,
  GraduationCap,
  House,
  Inbox,
  Info,
  MessageSquare,
  Package,
  Settings,
  SlidersHorizontal,
  SquareCheck,
  TrendingUp,
  Wallet,
  Wrench,
  type LucideIcon,
} from 'lucide-react';
import type { SectionId } from '../sections/section-ids';

export interface NavEntry {
  id: SectionId;
  /** Sidebar group, 1 to 5; a rule separates groups. */
  group: number;
  labelKey: `nav.${string}`;
  icon: LucideIcon;
}

/** The wide-screen sidebar, in order. */
export const NAV_ENTRIES: readonly NavEntry[] = [
  { id: 'today', group: 1, labelKey: 'nav.today', icon: House },
  { id: 'inbox', group: 1, labelKey: 'nav.inbox', icon: Inbox },
  { id: 'todos', group: 1, labelKey: 'nav.todos', icon: SquareCheck },
  { id: 'reminders', group: 1, labelKey: 'nav.reminders', icon: Bell },
  { id: 'chat', group: 2, labelKey: 'nav.chat', icon: MessageSquare },
  { id: 'llm', group: 2, labelKey: 'nav.llm', icon: Cpu },
  { id: 'study', group: 2, labelKey: 'nav.study', icon: GraduationCap },
  { id: 'agents', group: 2, labelKey: 'nav.agents', icon: Bot },
  { id: 'investing', group: 3, labelKey: 'nav.investing', icon: TrendingUp },
  { id: 'business', group: 3, labelKey: 'nav.business', icon: Briefcase },
  { id: 'software', group: 4, labelKey: 'nav.software', icon: Package },
  { id: 'toolbox', group: 4, labelKey: 'nav.toolbox', icon: Wrench },
  { id: 'costs', group: 4, labelKey: 'nav.costs', icon: Wallet },
  { id: 'obsidian', group: 5, labelKey: 'nav.obsidian', icon: BookOpen },
  { id: 'settings', group: 5, labelKey: 'nav.settings', icon: Settings },
  { id: 'about', group: 5, labelKey: 'nav.about', icon: Info },
];

/** The narrow-screen bottom bar, five equal columns. */
export const BOTTOM_BAR_ENTRIES: readonly { id: SectionId; labelKey: string; icon: LucideIcon }[] = [
  { id: 'today', labelKey: 'nav.todayShort', icon: House },
  { id: 'chat', labelKey: 'nav.chatShort', icon: MessageSquare },
  { id: 'inbox', labelKey: 'nav.inboxShort', icon: Inbox },
  { id: 'agents', labelKey: 'nav.agentsShort', icon: Bot },
  { id: 'software', labelKey: 'nav.softwareShort', icon: Package },
];

/** The narrow-screen chip row, labels as inline Chinese/English pairs. */
export const CHIP_ENTRIES: readonly { id: SectionId; zh: string; en: string; icon: LucideIcon }[] = [
  { id: 'study', zh: 'K12 辅导', en: 'K12', icon: GraduationCap },
  { id: 'llm', zh: '大模型', en: 'LLM', icon: SlidersHorizontal },
  { id: 'toolbox', zh: '工具箱', en: 'Tools', icon: Wrench },
  { id: 'investing', zh: '投资', en: 'Invest', icon: TrendingUp },
  { id: 'business', zh: '商业', en: 'Biz', icon: Briefcase },
  { id: 'costs', zh: '账本', en: 'Costs', icon: Wallet },
  { id: 'todos', zh: '待办', en: 'Todos', icon: SquareCheck },
  { id: 'reminders', zh: '提醒', en: 'Alerts', icon: Bell },
  { id: 'obsidian', zh: '笔记', en: 'Notes', icon: BookOpen },
  { id: 'settings', zh: '设置', en: 'Settings', icon: Settings },
  { id: 'about', zh: '关于', en: 'About', icon: Info },
];
