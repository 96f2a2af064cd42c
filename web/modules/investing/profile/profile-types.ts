// The asset profile as the engine answers it; any part may be null or missing.

type N = number | null | undefined;
type S = string | null | undefined;

export interface ForecastSummary {
  target_price_low?: N;
  target_price_high?: N;
  target_price_avg?: N;
  upside_pct?: N;
  consensus_rating?: S;
  period_label?: S;
  org_count?: N;
  buy_count?: N;
  add_count?: N;
  neutral_count?: N;
  reduce_count?: N;
  sell_count?: N;
}

export interface BrokerForecast {
  org_name?: S;
  rating?: S;
  target_price?: N;
  target_price_low?: N;
  eps_this_year?: N;
  eps_next_year?: N;
  publish_date?: S;
  title?: S;
  url?: S;
}

export interface QuarterFinancials {
  quarter?: S;
  report_date?: S;
  revenue_yi?: N;
  revenue_yoy?: N;
  net_profit_yi?: N;
  net_profit_yoy?: N;
  eps?: N;
  gross_margin?: N;
  net_margin?: N;
  roe?: N;
}

export interface HolderCount {
  end_date?: S;
  holder_count?: N;
  change_pct?: N;
  avg_shares?: N;
}

export interface BusinessSegment {
  name?: S;
  revenue_yi?: N;
  revenue_ratio?: N;
  gross_margin?: N;
}

export interface CompanyFacts {
  company_name?: S;
  industry?: S;
  region?: S;
  listing_date?: S;
  chairman?: S;
  website?: S;
  main_business?: S;
  profile?: S;
  business_scope?: S;
}

export interface RelatedNews {
  title?: S;
  url?: S;
  summary?: S;
  category?: S;
  sentiment?: S;
  published_at?: S;
}

export interface AssetProfile {
  price?: N;
  change_pct?: N;
  change_amount?: N;
  currency?: S;
  day_high?: N;
  day_low?: N;
  prev_close?: N;
  quote_source?: S;
  total_market_cap_yi?: N;
  float_market_cap_yi?: N;
  pe_ttm?: N;
  pb?: N;
  turnover_rate?: N;
  shareholders?: { holder_count?: N; change_pct?: N; end_date?: S; concentration?: S } | null;
  notes?: string[] | null;
  concepts?: string[] | null;
  forecast_summary?: ForecastSummary | null;
  broker_forecasts?: BrokerForecast[] | null;
  quarterly_financials?: QuarterFinancials[] | null;
  shareholder_history?: HolderCount[] | null;
  business_segments?: BusinessSegment[] | null;
  company?: CompanyFacts | null;
  related_news?: RelatedNews[] | null;
}
