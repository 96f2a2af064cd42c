#pragma once

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sections/investing/decimal.hpp"
#include "sections/investing/market_sources.hpp"
#include "sections/investing/ticker.hpp"

namespace quorvell::engine::investing {

// An asset to price: its id, market and the stored form of its ticker.
struct PricedAsset {
  std::string asset_id;
  std::string market;
  Ticker ticker;
};

// A price as a source gave it; every number may be missing.
struct Quote {
  std::string asset_id;
  std::string source;
  // The eastmoney id that answered, empty for the other sources.
  std::string quote_id;
  std::string currency;
  std::optional<Decimal> price, change_pct, change_amount, day_high, day_low, prev_close;
  std::optional<Decimal> total_value, float_value, turnover_rate, pe_ttm, pb;
};

// The quotes the sources answered, and the sources that gave nothing usable.
struct QuoteBatch {
  std::vector<Quote> quotes;
  std::vector<SourceFailure> failures;
};

// Prices `assets`: eastmoney ids in lists of at most 100, each fund on its own, coins in one
// Binance list (asked one by one when the list is refused), all at the same time. Assets
// without a price source are left out; assets a source did not answer for are missing.
[[nodiscard]] QuoteBatch fetch_quotes(const MarketClient& client,
                                      const std::vector<PricedAsset>& assets);

// A quote as the page reads it: source values exact, market values in units of 10^8 (four
// decimals), `market_cap_yi` the total one.
[[nodiscard]] nlohmann::json quote_json(const Quote& quote);

}  // namespace quorvell::engine::investing
