#pragma once

#include <expected>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "sections/investing/market_sources.hpp"

namespace quorvell::engine::investing {

// A symbol a search found.
struct SymbolMatch {
  std::string market;
  std::string symbol;
  std::string name;
  std::string security_type;
  // "watchlist" (the user's own), "local" (built in) or "eastmoney".
  std::string source;
};

// The matches for `query` among `own` assets and the built-in table (quick-add presets, coins,
// indices, gold and futures aliases): by code or name containing the query, or pinyin
// initials starting with it, case folded; own assets first, only `market` unless it is empty.
[[nodiscard]] std::vector<SymbolMatch> local_matches(const std::string& query,
                                                     const std::string& market,
                                                     const std::vector<SymbolMatch>& own);

// The request for the symbol suggestions of `query`.
[[nodiscard]] SourceCall symbol_search_call(const std::string& query);

// The suggestions in `body` with a market this engine keeps and a ticker that fits it; an error
// text when the answer is not the format.
[[nodiscard]] std::expected<std::vector<SymbolMatch>, std::string> read_symbol_search(
    const std::string& body);

// `local` then `remote`, each (market, symbol) once, only `market` unless it is empty, at most 20.
[[nodiscard]] std::vector<SymbolMatch> merged_matches(const std::vector<SymbolMatch>& local,
                                                      const std::vector<SymbolMatch>& remote,
                                                      const std::string& market);

[[nodiscard]] nlohmann::json match_json(const SymbolMatch& match);

}  // namespace quorvell::engine::investing
