import type { InboxFilter, InboxItem, InboxStatus } from './inbox-types';

/** Where a pending item can go, in the order its buttons show, with their texts and colours. */
export const CONVERSION_TARGETS = [
  { target: 'todo', label: '转为 Todo', tone: 'border-emerald-500/40 bg-emerald-500/10 text-emerald-300 hover:bg-emerald-500/20' },
  { target: 'obsidian_clipping', label: '剪藏到 Obsidian', tone: 'border-cyan-500/40 bg-cyan-500/10 text-cyan-300 hover:bg-cyan-500/20' },
  { target: 'invest_event', label: '转投研线索', tone: 'border-rose-500/40 bg-rose-500/10 text-rose-300 hover:bg-rose-500/20' },
  { target: 'biz_project', label: '转商业机会', tone: 'border-amber-500/40 bg-amber-500/10 text-amber-300 hover:bg-amber-500/20' },
  { target: 'software', label: '收录软件', tone: 'border-indigo-500/40 bg-indigo-500/10 text-indigo-300 hover:bg-indigo-500/20' },
  { target: 'archive', label: '归档', tone: 'border-slate-600 bg-slate-800 text-slate-300 hover:bg-slate-700' },
] as const;

export type ConversionTarget = (typeof CONVERSION_TARGETS)[number]['target'];

/** The status filters in their order, with their labels (zh, en). */
export const STATUS_FILTERS: readonly { value: InboxFilter; zh: string; en: string }[] = [
  { value: 'pending', zh: '待分诊', en: 'Pending' },
  { value: 'processed', zh: '已流转', en: 'Processed' },
  { value: 'archived', zh: '已归档', en: 'Archived' },
  { value: 'all', zh: '全部', en: 'All' },
];

/** The statuses the editor offers, with their labels (zh, en). */
export const EDITABLE_STATUSES: readonly { value: InboxStatus; zh: string; en: string }[] = [
  { value: 'pending', zh: '待分诊 (pending)', en: 'Pending' },
  { value: 'processed', zh: '已流转 (processed)', en: 'Processed' },
  { value: 'archived', zh: '已归档 (archived)', en: 'Archived' },
];

/** What the inspector shows for an item: its summary (else the start of its text) and the full text. */
export function inspectOf(item: InboxItem) {
  return { title: item.ai_summary || item.raw_content.slice(0, 60), body: item.raw_content };
}

/** "2026-12-14T09:30:00+08:00" → "2026-12-14 09:30". */
export const minuteOf = (iso: string) => iso.replace('T', ' ').slice(0, 16);
