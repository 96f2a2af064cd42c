// The investing records as the engine answers them, as far as the page reads them.

export type GroupType = 'holding' | 'watchlist' | 'sector_track';

export interface InvestAsset {
  id: string;
  market: string;
  symbol: string;
  name: string;
  group_type: GroupType | string;
  sector_tags: string[];
  core_thesis: string | null;
  obsidian_note_id: string | null;
}

export interface LiveQuote {
  asset_id: string;
  price?: number | null;
  change_pct?: number | null;
  change_amount?: number | null;
  currency?: string | null;
  market_cap_yi?: number | null;
  pe_ttm?: number | null;
  pb?: number | null;
}

export type QuoteMap = Record<string, LiveQuote>;

export interface SymbolMatch {
  market: string;
  symbol: string;
  name: string;
  security_type?: string | null;
  source?: string | null;
}

export interface ThesisSuggestion {
  core_thesis: string | null;
  suggested_tags: string[];
  generated_by_llm: boolean;
  model_used?: string | null;
}

export interface InvestEvent {
  id: string;
  title: string;
  content: string;
  source: string;
  sentiment: string;
  relevance_score: number;
  published_at: string;
  ai_impact_analysis?: string | null;
}

export interface FeedCount {
  fetched: number;
  created: number;
  error?: string | null;
}

export interface SyncAnswer {
  fetched: number;
  created: number;
  high_relevance: number;
  by_source?: Record<string, FeedCount> | null;
}

export interface TradePlan {
  id: string;
  asset_id: string;
  asset_name: string | null;
  asset_symbol: string | null;
  direction: string;
  status: string;
  entry_logic: string;
  catalyst: string | null;
  stop_loss_rule: string | null;
  target_rule: string | null;
  review_due_at: string | null;
  review_note: string | null;
}

export interface NoteAnswer {
  rel_path: string;
}

/** Shows a line in the page's message line. */
export type ShowMessage = (text: string) => void;
