import type { DisplayCurrency } from './cost-money';

/** A ledger entry as the engine answers it. */
export interface CostEntry {
  id: string;
  category: string;
  title: string;
  note?: string | null;
  occurred_at: string;
  direction: 'in' | 'out';
  amount: number;
  currency?: string | null;
}

/** A subscription renewing soon, as the summary lists it. */
export interface UpcomingRenewal {
  id: string;
  name: string;
  price_amount: number;
  price_currency: string;
  next_renewal_at: string;
  days_left: number;
}

/** The ledger's totals in one display currency. */
export interface CostSummary {
  monthly_recurring_software?: number;
  annualized_software?: number;
  total_out?: number;
  total_in?: number;
  net_balance?: number;
  upcoming_renewals?: UpcomingRenewal[];
}

/** What the entry form holds. */
export interface CostForm {
  category: string;
  title: string;
  amount: string;
  currency: DisplayCurrency;
  note: string;
}

/** The ledger's categories: the value, its label in the form and in the list. */
export const COST_CATEGORIES = [
  { id: 'software_sub', form: ['软件订阅', 'Software Sub'], list: ['软件订阅', 'Software Sub'] },
  { id: 'ai_api', form: ['AI API 消耗', 'AI API'], list: ['AI API 消耗', 'AI API'] },
  { id: 'business_expense', form: ['商业支出', 'Biz Expense'], list: ['商业项目支出', 'Biz Expense'] },
  { id: 'business_revenue', form: ['商业营收', 'Biz Revenue'], list: ['商业项目营收', 'Biz Revenue'] },
] as const;
