// Symbol search: the user's own assets and the built-in table by code, name or pinyin
// initials first, then the source's suggestions.
#include <gtest/gtest.h>

#include "fake_market_server.hpp"
#include "sections/investing/pinyin_initials.hpp"
#include "sections/investing/symbol_search.hpp"

namespace quorvell::engine::testing {
namespace {

using namespace std::chrono_literals;
using investing::SymbolMatch;

// Flattens matches to market:symbol@source so that whole lists, order included, compare in one
// EXPECT_EQ.
std::vector<std::string> keys(const std::vector<SymbolMatch>& matches) {
  std::vector<std::string> out;
  for (const auto& match : matches)
    out.push_back(match.market + ":" + match.symbol + "@" + match.source);
  return out;
}

// Each Chinese character becomes the lower-case first letter of its pinyin, and ASCII letters and
// digits are kept in lower case. Punctuation such as the middle dot is dropped, as is a character
// outside the table like the one in the supplementary plane here, so it gives "".
TEST(InvestSearch, WritesPinyinInitialsOfCommonCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"贵州茅台", "gzmt"},
      {"腾讯控股", "txkg"},
      {"沪深300ETF", "hs300etf"},
      {"比特币", "btb"},
      {"中证500", "zz500"},
      {"A股·龙头", "aglt"},
      {"𠀀", ""},
      {"", ""},
  };
  for (const auto& [text, initials] : cases)
    EXPECT_EQ(investing::pinyin_initials(text), initials) << text;
}

// Own assets come before the built-in table, and matching is case-insensitive on code, name or
// initials. GZ finds 600519 by its initials and "300" finds codes that contain it. A non-empty
// market keeps only that market, and an empty one keeps all markets.
TEST(InvestSearch, FindsOwnAssetsAndTheBuiltInTableFirst) {
  const std::vector<SymbolMatch> own = {{"CN_A", "600519", "贵州茅台", "", "watchlist"},
                                        {"HK", "00700", "腾讯控股", "", "watchlist"}};
  struct Case {
    std::string query;
    std::string market;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {"gzmt", "", {"CN_A:600519@watchlist"}},
      {"GZ", "", {"CN_A:600519@watchlist"}},
      {"茅台", "", {"CN_A:600519@watchlist"}},
      {"btc", "", {"CRYPTO:BTC@local"}},
      {"黄金", "", {"GOLD:GC@local", "GOLD:518880@local"}},
      {"300", "", {"ETF:510300@local", "INDEX:000300@local"}},
      {"300", "INDEX", {"INDEX:000300@local"}},
      {"zzzz", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keys(investing::local_matches(c.query, c.market, own)), c.found) << c.query;
  }
}

TEST(InvestSearch, AddsTheSourcesSuggestionsItCanKeep) {
  FakeMarketServer server;
  const investing::MarketClient client(
      investing::source_bases_from(server.sources_setting()).value(), 4s);
  // Each query is one real call to the fake server, parsed with read_symbol_search; an answer that
  // cannot be read counts as no suggestions.
  auto suggestions = [&](const std::string& query) {
    auto answer = client.get(investing::symbol_search_call(query));
    EXPECT_TRUE(answer);
    return investing::read_symbol_search(answer.value_or("")).value_or(std::vector<SymbolMatch>{});
  };
  EXPECT_EQ(keys(suggestions("茅台")),
            (std::vector<std::string>{"CN_A:600519@eastmoney", "SECTOR:BK0896@eastmoney"}));
  // A pink-sheet ADR has no market here.
  EXPECT_EQ(keys(suggestions("tx")), std::vector<std::string>{"HK:00700@eastmoney"});
  EXPECT_EQ(keys(suggestions("300")),
            (std::vector<std::string>{"ETF:510300@eastmoney", "INDEX:000300@eastmoney"}));
  EXPECT_TRUE(suggestions("nothing").empty());

  const auto local = investing::local_matches("300", "", {});
  // merged_matches puts local matches first and drops suggestions with the same market and symbol,
  // so both eastmoney hits for "300" vanish. It also applies the market filter and caps the list
  // at 20, which the 32 candidates below show.
  const auto merged = investing::merged_matches(local, suggestions("300"), "");
  EXPECT_EQ(keys(merged), (std::vector<std::string>{"ETF:510300@local", "INDEX:000300@local"}));
  EXPECT_EQ(keys(investing::merged_matches({}, suggestions("茅台"), "CN_A")),
            std::vector<std::string>{"CN_A:600519@eastmoney"});
  std::vector<SymbolMatch> many;
  for (int i = 0; i < 30; ++i) many.push_back({"US", "T" + std::to_string(i), "", "", "eastmoney"});
  EXPECT_EQ(investing::merged_matches(local, many, "").size(), 20u);

  // A body that is not the expected JSON is refused rather than read as an empty list.
  EXPECT_FALSE(investing::read_symbol_search("<html>"));
  // The last request received is the search call, and its type parameter must be sent as shown.
  EXPECT_EQ(server.received().back().query.at("type"), "14");
}

}  // namespace
}  // namespace quorvell::engine::testing
