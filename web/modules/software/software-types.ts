/** A software entry as the engine answers it. */
export interface SoftwareItem {
  id: string;
  name: string;
  category: string;
  status?: string;
  official_url?: string | null;
  account_identifier?: string | null;
  vault_uri?: string | null;
  billing_cycle?: string;
  price_amount?: number;
  price_currency?: string;
  next_renewal_at?: string | null;
  obsidian_note_id?: string | null;
}

/** The engine's answer to a guide request. */
export interface GuideNote {
  rel_path: string;
  generated_by_llm: boolean;
  model_used?: string | null;
}

interface Choice {
  id: string;
  zh: string;
  en: string;
}

/** The categories; "all" is the filter's only. */
export const SOFTWARE_CATEGORIES: readonly Choice[] = [
  { id: 'all', zh: '全部', en: 'All' },
  { id: 'dev', zh: '开发工具', en: 'Dev Tools' },
  { id: 'ai', zh: 'AI 工具', en: 'AI Tools' },
  { id: 'productivity', zh: '效率工具', en: 'Productivity' },
  { id: 'finance', zh: '投研工具', en: 'Finance' },
  { id: 'ops', zh: '运维网络', en: 'Ops & Network' },
];

/** The categories an entry can have. */
export const ENTRY_CATEGORIES = SOFTWARE_CATEGORIES.slice(1);

export const SOFTWARE_STATUSES: readonly Choice[] = [
  { id: 'active', zh: '在用 (Active)', en: 'Active' },
  { id: 'backup', zh: '备用 (Backup)', en: 'Backup' },
  { id: 'deprecated', zh: '已弃用 (Deprecated)', en: 'Deprecated' },
];

export const BILLING_CYCLES: readonly Choice[] = [
  { id: 'free', zh: '免费 (Free)', en: 'Free' },
  { id: 'monthly', zh: '按月订阅', en: 'Monthly' },
  { id: 'yearly', zh: '按年订阅', en: 'Yearly' },
  { id: 'one_time', zh: '买断制', en: 'One-time' },
];

export const PRICE_CURRENCIES = ['CNY', 'USD', 'HKD'] as const;

/** The choice with `id` in `choices`, if any. */
export function choiceOf(choices: readonly Choice[], id: string | undefined): Choice | undefined {
  return choices.find((choice) => choice.id === id);
}
