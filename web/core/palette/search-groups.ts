import {
  BookOpen,
  Bot,
  Briefcase,
  Inbox,
  Package,
  SquareCheck,
  TrendingUp,
  Users,
  type LucideIcon,
} from 'lucide-react';
import type { SectionId } from '../sections/section-ids';

export interface SearchEntry {
  id: string;
  title: string;
  snippet?: string | null;
}

/** The engine's search answer: eight lists, one per kind of record. */
export type SearchResult = Partial<Record<SearchGroupKey, SearchEntry[]>>;

export type SearchGroupKey =
  | 'todos'
  | 'obsidian_docs'
  | 'inbox'
  | 'invest_assets'
  | 'biz_projects'
  | 'biz_contacts'
  | 'software_items'
  | 'agent_sessions';

export interface SearchGroup {
  key: SearchGroupKey;
  zh: string;
  en: string;
  icon: LucideIcon;
  opens: SectionId;
  /** Notes open at the chosen document. */
  opensDocument?: boolean;
  showsSnippet: boolean;
}

/** Result groups in display order, each with the section its entries open. */
export const SEARCH_GROUPS: readonly SearchGroup[] = [
  { key: 'todos', zh: 'Todos', en: 'Todos', icon: SquareCheck, opens: 'todos', showsSnippet: true },
  {
    key: 'obsidian_docs',
    zh: 'Obsidian 笔记',
    en: 'Obsidian Notes',
    icon: BookOpen,
    opens: 'obsidian',
    opensDocument: true,
    showsSnippet: true,
  },
  { key: 'inbox', zh: '收件箱', en: 'Inbox', icon: Inbox, opens: 'inbox', showsSnippet: false },
  {
    key: 'invest_assets',
    zh: '投资标的',
    en: 'Investing Assets',
    icon: TrendingUp,
    opens: 'investing',
    showsSnippet: true,
  },
  {
    key: 'biz_projects',
    zh: '商业项目',
    en: 'Business Projects',
    icon: Briefcase,
    opens: 'business',
    showsSnippet: true,
  },
  {
    key: 'biz_contacts',
    zh: '人脉 CRM',
    en: 'Contacts CRM',
    icon: Users,
    opens: 'business',
    showsSnippet: true,
  },
  {
    key: 'software_items',
    zh: '常用软件',
    en: 'Software',
    icon: Package,
    opens: 'software',
    showsSnippet: true,
  },
  { key: 'agent_sessions', zh: '开发 Agent', en: 'Dev Agents', icon: Bot, opens: 'agents', showsSnippet: true },
];

/** The groups that have entries, in display order, with their entries. */
export function nonEmptyGroups(result: SearchResult) {
  return SEARCH_GROUPS.map((group) => ({ group, entries: result[group.key] ?? [] })).filter(
    ({ entries }) => Array.isArray(entries) && entries.length > 0,
  );
}
