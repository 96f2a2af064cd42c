/*
 * Finds symbols for a search box. Local matches come from the user's own assets and a fixed table
 * of built-in symbols, and remote ones from eastmoney's suggestion service; merged_matches
 * combines the two lists. A remote row is kept only when its type or quote id maps to a market and
 * normalise_ticker accepts its code, so every suggestion can be added as an asset. match_json
 * gives each match its page form.
 */
#include "sections/investing/symbol_search.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>

#include "sections/investing/pinyin_initials.hpp"
#include "sections/investing/ticker.hpp"
#include "web/url.hpp"

namespace quorvell::engine::investing {

namespace {

using nlohmann::json;

// Cap on merged results, equal to the count=20 asked of the remote search.
constexpr std::size_t most_matches = 20;

// The built-in symbols: the quick-add presets, common coins and indices, and the gold and
// futures aliases the quotes know.
const std::vector<SymbolMatch>& built_in_symbols() {
  // Built once on first use and kept for the rest of the program.
  static const std::vector<SymbolMatch> table = [] {
    struct Row {
      const char* market;
      const char* symbol;
      const char* name;
      const char* type;
    };
    const Row rows[] = {
        {"ETF", "510300", "沪深300ETF", "ETF"},      {"FUND", "110011", "易方达优质精选", "基金"},
        {"GOLD", "XAU", "伦敦金现货", "贵金属"},     {"GOLD", "GC", "COMEX黄金", "贵金属"},
        {"GOLD", "518880", "黄金ETF", "ETF"},        {"FUTURES", "AU0", "沪金主力连续", "期货"},
        {"FUTURES", "AG0", "沪银主力连续", "期货"},  {"FUTURES", "SI", "COMEX白银", "期货"},
        {"FUTURES", "CL", "WTI原油", "期货"},        {"CRYPTO", "BTC", "比特币", "加密资产"},
        {"CRYPTO", "ETH", "以太坊", "加密资产"},     {"CRYPTO", "SOL", "索拉纳", "加密资产"},
        {"CRYPTO", "BNB", "币安币", "加密资产"},     {"CRYPTO", "XRP", "瑞波币", "加密资产"},
        {"CRYPTO", "DOGE", "狗狗币", "加密资产"},    {"INDEX", "000001", "上证指数", "指数"},
        {"INDEX", "399001", "深证成指", "指数"},     {"INDEX", "399006", "创业板指", "指数"},
        {"INDEX", "000300", "沪深300", "指数"},      {"INDEX", "000016", "上证50", "指数"},
        {"INDEX", "000905", "中证500", "指数"},      {"INDEX", "HSI", "恒生指数", "指数"},
        {"INDEX", "NDX", "纳斯达克100", "指数"},     {"INDEX", "SPX", "标普500", "指数"},
        {"INDEX", "DJIA", "道琼斯工业指数", "指数"},
    };
    std::vector<SymbolMatch> matches;
    for (const Row& row : rows)
      matches.push_back({row.market, row.symbol, row.name, row.type, "local"});
    return matches;
  }();
  return table;
}

// Lower-cases byte by byte, which folds ASCII letters so that eth matches ETH.
std::string folded(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// query is already folded. Code and name match anywhere, but pinyin initials only from the start,
// so gz and gzmt match 贵州茅台 while zm does not.
bool fits_query(const SymbolMatch& entry, const std::string& query) {
  return folded(entry.symbol).find(query) != std::string::npos ||
         folded(entry.name).find(query) != std::string::npos ||
         pinyin_initials(entry.name).starts_with(query);
}

// The market of a suggestion, from its type name and then its quote id's prefix.
std::string market_of(const std::string& type, const std::string& quote_id,
                      const std::string& code) {
  // With no dot, find gives npos, and npos + 1 wraps to 0, leaving the prefix empty; 116.00700
  // gives the prefix 116.
  const std::string prefix = quote_id.substr(0, quote_id.find('.') + 1);
  // The checks run in order, so a Hong Kong or US type wins over an index or fund word tested
  // later.
  if (type.find("港") != std::string::npos || prefix == "116.") return "HK";
  if (type.find("美") != std::string::npos || prefix == "105." || prefix == "106." ||
      prefix == "107.")
    return "US";
  if (type.find("指数") != std::string::npos) return "INDEX";
  if (type.find("板块") != std::string::npos || prefix == "90.") return "SECTOR";
  if (type.find("期货") != std::string::npos) return "FUTURES";
  // A fund on prefix 1. or 0. whose code starts with 5 or 1 counts as an ETF: 1.510300 gives ETF,
  // and any other fund gives FUND.
  if (type.find("基金") != std::string::npos || type.find("ETF") != std::string::npos) {
    return (prefix == "1." || prefix == "0.") && (code.starts_with('5') || code.starts_with('1'))
               ? "ETF"
               : "FUND";
  }
  if (prefix == "1." || prefix == "0.") return "CN_A";
  // An empty market makes read_symbol_search drop the row.
  return "";
}

}  // namespace

std::vector<SymbolMatch> local_matches(const std::string& query, const std::string& market,
                                       const std::vector<SymbolMatch>& own) {
  const std::string wanted = folded(query);
  std::vector<SymbolMatch> found;
  // Own assets are searched first, so they come ahead of the built-ins. A symbol found in both
  // appears twice until merged_matches removes the repeat.
  for (const auto* table : {&own, &built_in_symbols()}) {
    for (const auto& entry : *table) {
      if ((market.empty() || entry.market == market) && fits_query(entry, wanted))
        found.push_back(entry);
    }
  }
  return found;
}

SourceCall symbol_search_call(const std::string& query) {
  return {.source = "eastmoney_search",
          .path = "/api/suggest/get?input=" + percent_encode(query) +
                  "&type=14&token=D43BF722C8E33BDC906FB84D85E326E8&count=20",
          .referer = {}};
}

std::expected<std::vector<SymbolMatch>, std::string> read_symbol_search(const std::string& body) {
  const json answer = json::parse(body, nullptr, false);
  if (answer.is_discarded() || !answer.is_object())
    return std::unexpected("the answer is not readable");
  const json table = answer.value("QuotationCodeTable", json());
  // No table, or no Data in it, means no suggestions rather than a failure.
  if (table.is_null()) return std::vector<SymbolMatch>();
  const json rows = table.is_object() ? table.value("Data", json()) : json();
  if (rows.is_null()) return std::vector<SymbolMatch>();
  if (!rows.is_array()) return std::unexpected("the answer is not readable");
  std::vector<SymbolMatch> matches;
  for (const auto& row : rows) {
    if (!row.is_object()) continue;
    const std::string code = row.value("Code", "");
    const std::string type = row.value("SecurityTypeName", "");
    const std::string market = market_of(type, row.value("QuoteID", ""), code);
    if (market.empty()) continue;
    // The code is checked and normalised for its market. Rows whose code the market rejects are
    // dropped, and the normalised symbol is the one kept.
    auto ticker = normalise_ticker(market, code);
    if (!ticker) continue;
    matches.push_back({market, ticker->symbol, row.value("Name", ""), type, "eastmoney"});
  }
  return matches;
}

std::vector<SymbolMatch> merged_matches(const std::vector<SymbolMatch>& local,
                                        const std::vector<SymbolMatch>& remote,
                                        const std::string& market) {
  std::vector<SymbolMatch> merged;
  std::set<std::pair<std::string, std::string>> seen;
  for (const auto* list : {&local, &remote}) {
    for (const auto& match : *list) {
      // The cap is checked before the market filter, so the result never exceeds most_matches.
      if (merged.size() == most_matches) return merged;
      if (!market.empty() && match.market != market) continue;
      // Only the first of each (market, symbol) pair is kept, so a local entry hides the same
      // symbol found remotely.
      if (seen.insert({match.market, match.symbol}).second) merged.push_back(match);
    }
  }
  return merged;
}

nlohmann::json match_json(const SymbolMatch& match) {
  return {{"market", match.market},
          {"symbol", match.symbol},
          {"name", match.name},
          {"security_type", match.security_type},
          {"source", match.source}};
}

}  // namespace quorvell::engine::investing
