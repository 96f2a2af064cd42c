#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/localized.hpp"

namespace quorvell::engine::investing {

// Where an asset's price comes from.
enum class PriceSource {
  eastmoney,      // the quote list, by the ids in `quote_ids`
  fund_estimate,  // the fund estimate, by the six-digit code
  binance,        // the 24-hour ticker, by `pair`
  by_search,      // an eastmoney id found once by searching for the symbol
  unpriced,       // a custom sector: no price
};

// The one stored form of a ticker and how to price it.
struct Ticker {
  std::string symbol;
  PriceSource source = PriceSource::unpriced;
  // Eastmoney ids ("1.600519"); several for a US ticker, whose exchange is found by asking all.
  std::vector<std::string> quote_ids;
  // The Binance pair of a coin ("BTCUSDT").
  std::string pair;
  // The data-centre code of an A-share ("600519.SH"), empty for others.
  std::string secucode;
};

// The stored form of `raw` typed for `market` ("CN_A", "HK", ...): trimmed, full-width folded,
// upper-cased, exchange prefixes and suffixes dropped, padded where the market pads; or the
// message of a 400 with an example of a fitting form. An unknown market is an error too.
[[nodiscard]] std::expected<Ticker, Localized> normalise_ticker(std::string_view market,
                                                                std::string_view raw);

// The currency prices of `market` are quoted in, given the eastmoney id that answered (may be
// empty): "HKD" for Hong Kong ids and the Hang Seng, "USD" for US and world futures and gold,
// "USDT" for coins, else "CNY".
[[nodiscard]] std::string currency_of(std::string_view market, std::string_view quote_id,
                                      std::string_view symbol);

// The markets, in the page's order.
[[nodiscard]] const std::vector<std::string>& invest_markets();

}  // namespace quorvell::engine::investing
