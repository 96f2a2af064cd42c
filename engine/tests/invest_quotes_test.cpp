// Quotes from the public sources, in each source's own format, against the fake market server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fake_market_server.hpp"
#include "sections/investing/quotes.hpp"

namespace quorvell::engine::testing {
namespace {

using namespace std::chrono_literals;
using investing::MarketClient;
using investing::PricedAsset;
using nlohmann::json;

// The ticker comes from normalise_ticker, and value() throws on a refused form, so every symbol
// used in these tests must be a valid one.
PricedAsset asset(const std::string& id, const std::string& market, const std::string& symbol) {
  return {.asset_id = id,
          .market = market,
          .ticker = investing::normalise_ticker(market, symbol).value()};
}

// The client uses the fake server's addresses. limit is the per-request time limit, which the
// timeout check lowers to 500 ms.
MarketClient client_of(const FakeMarketServer& server, std::chrono::milliseconds limit = 8s) {
  return MarketClient(investing::source_bases_from(server.sources_setting()).value(), limit);
}

// Keys quotes by asset id so checks do not depend on the order of the batch; a repeated id would
// keep only the last quote.
std::map<std::string, json> by_asset(const investing::QuoteBatch& batch) {
  std::map<std::string, json> quotes;
  for (const auto& quote : batch.quotes) quotes[quote.asset_id] = investing::quote_json(quote);
  return quotes;
}

// Thirteen assets go in. The fund with no value and the custom sector give neither a quote nor a
// failure, which leaves 11 quotes and an empty failure list.
TEST(InvestQuotes, ReadsEverySourceFormatWithExactDigits) {
  FakeMarketServer server;
  const auto batch = investing::fetch_quotes(
      client_of(server),
      {asset("moutai", "CN_A", "600519"), asset("pingan", "CN_A", "sz000001"),
       asset("sse", "INDEX", "000001"), asset("tencent", "HK", "700"),
       asset("nvidia", "US", "NVDA"), asset("gold", "GOLD", "XAU"), asset("shfe", "FUTURES", "AU0"),
       asset("efund", "FUND", "110011"), asset("bluechip", "FUND", "005827"),
       asset("nodata", "FUND", "999999"), asset("btc", "CRYPTO", "btc-usdt"),
       asset("eth", "CRYPTO", "ETH"), asset("ai", "SECTOR", "AI_COMPUTE")});
  EXPECT_TRUE(batch.failures.empty());
  auto quotes = by_asset(batch);
  // A fund without any value and a custom sector have no quote.
  EXPECT_FALSE(quotes.contains("nodata"));
  EXPECT_FALSE(quotes.contains("ai"));
  EXPECT_EQ(quotes.size(), 11u);

  // Both sides are dumped from nlohmann objects, so key order and number formatting match, and the
  // digits must agree exactly, such as 1700.01, 0.31 and 21356.
  EXPECT_EQ(
      quotes["moutai"].dump(),
      json::parse(R"({"asset_id":"moutai","price":1700.01,"change_pct":1.25,"change_amount":21,
              "currency":"CNY","day_high":1710.5,"day_low":1680,"prev_close":1679.01,
              "market_cap_yi":21356,"float_market_cap_yi":21356,"turnover_rate":0.31,"pe_ttm":24.35,
              "pb":8.88,"quote_source":"eastmoney_quote"})")
          .dump());
  // A missing TTM PE ("-") falls back to the static one; the index is not the Shenzhen stock.
  EXPECT_EQ(quotes["pingan"]["pe_ttm"], json::parse("4.1"));
  EXPECT_EQ(quotes["pingan"]["market_cap_yi"], json::parse("2231.7"));
  EXPECT_EQ(quotes["sse"]["price"], json::parse("3350.12"));
  EXPECT_TRUE(quotes["sse"]["pe_ttm"].is_null());
  EXPECT_EQ(quotes["tencent"]["currency"], "HKD");
  EXPECT_EQ(quotes["nvidia"]["price"], json::parse("131.38"));
  EXPECT_EQ(quotes["nvidia"]["currency"], "USD");
  EXPECT_EQ(quotes["gold"]["currency"], "USD");
  EXPECT_EQ(quotes["shfe"]["price"], json::parse("618.94"));
  // The fund's estimate against its last net value; without an estimate, the net value alone.
  EXPECT_EQ(quotes["efund"]["price"], json::parse("5.2003"));
  EXPECT_EQ(quotes["efund"]["change_pct"], json::parse("1.5"));
  EXPECT_EQ(quotes["efund"]["change_amount"], json::parse("0.0769"));
  EXPECT_EQ(quotes["bluechip"]["price"], json::parse("1.882"));
  EXPECT_TRUE(quotes["bluechip"]["change_pct"].is_null());
  EXPECT_EQ(quotes["btc"]["price"], json::parse("101400"));
  EXPECT_EQ(quotes["btc"]["change_pct"], json::parse("-1.203"));
  EXPECT_EQ(quotes["btc"]["currency"], "USDT");

  // One quote list for every eastmoney id (a US ticker asked at its three exchanges), one
  // request per fund, one ticker list; each with the Referer its source expects.
  std::map<std::string, int> paths;
  // Every request must send a browser-like User-Agent. The quote list call must send the quote
  // site's Referer and carry all three US ids in one query, and each fund script under /js/ must
  // send the fund site's Referer.
  for (const auto& request : server.received()) {
    ++paths[request.path];
    EXPECT_NE(request.headers.at("User-Agent").find("Mozilla/5.0"), std::string::npos);
    if (request.path == "/api/qt/ulist.np/get") {
      EXPECT_EQ(request.headers.at("Referer"), "https://quote.eastmoney.com/");
      EXPECT_NE(request.query.at("secids").find("105.NVDA,106.NVDA,107.NVDA"), std::string::npos);
      EXPECT_EQ(request.query.at("fltt"), "2");
    }
    if (request.path.starts_with("/js/")) {
      EXPECT_EQ(request.headers.at("Referer"), "https://fund.eastmoney.com/");
    }
  }
  // One list call and one ticker call, plus one script for each of the three funds, make five
  // distinct paths.
  EXPECT_EQ(paths["/api/qt/ulist.np/get"], 1);
  EXPECT_EQ(paths["/api/v3/ticker/24hr"], 1);
  EXPECT_EQ(paths.size(), 5u);
}

// When the list request is refused, each coin is asked alone. A coin that still gets no answer is
// dropped without taking btc's quote with it.
TEST(InvestQuotes, AsksCoinsOneByOneWhenTheListIsRefused) {
  FakeMarketServer server;
  const auto batch = investing::fetch_quotes(
      client_of(server), {asset("btc", "CRYPTO", "BTC"), asset("moon", "CRYPTO", "MOONCOIN")});
  auto quotes = by_asset(batch);
  ASSERT_TRUE(quotes.contains("btc"));
  EXPECT_EQ(quotes["btc"]["price"], json::parse("101400"));
  EXPECT_FALSE(quotes.contains("moon"));
  int asked = 0;
  for (const auto& request : server.received()) asked += request.path == "/api/v3/ticker/24hr";
  // One list request plus one request for each of the two coins gives 3.
  EXPECT_EQ(asked, 3);  // the list, then each coin alone
}

// Each source that gives nothing usable is named once in the failures, in the order shown, with
// its own detail text. Meanwhile the crypto source, untouched here, still delivers btc.
TEST(InvestQuotes, NamesEachSourceThatGaveNothingUsable) {
  FakeMarketServer server;
  const std::vector<PricedAsset> assets = {asset("moutai", "CN_A", "600519"),
                                           asset("efund", "FUND", "110011"),
                                           asset("btc", "CRYPTO", "BTC")};
  server.trouble("/api/qt/ulist.np/get", FakeMarketServer::Trouble::garbage);
  server.trouble("/js/110011.js", FakeMarketServer::Trouble::fail);
  auto batch = investing::fetch_quotes(client_of(server), assets);
  ASSERT_EQ(batch.quotes.size(), 1u);
  EXPECT_EQ(batch.quotes[0].asset_id, "btc");
  ASSERT_EQ(batch.failures.size(), 2u);
  EXPECT_EQ(batch.failures[0].source, "eastmoney_quote");
  EXPECT_EQ(batch.failures[0].detail, "the answer is not readable");
  EXPECT_EQ(batch.failures[1].source, "fund_estimate");
  EXPECT_NE(batch.failures[1].detail.find("HTTP 500"), std::string::npos);
  // off is false because this source was asked and failed; it is true only for a source that is
  // switched off.
  EXPECT_FALSE(batch.failures[1].off);

  // A source switched off is asked nothing; one past the time limit is a failure.
  json setting = server.sources_setting();
  // An empty address switches the source off, so btc yields a single failure marked off.
  setting["binance"] = "";
  const MarketClient without_binance(investing::source_bases_from(setting).value(), 8s);
  // The list path is set back to normal so that only the switched-off source can fail in the next
  // fetch.
  server.trouble("/api/qt/ulist.np/get", FakeMarketServer::Trouble::none);
  batch = investing::fetch_quotes(without_binance, {asset("btc", "CRYPTO", "BTC")});
  ASSERT_EQ(batch.failures.size(), 1u);
  EXPECT_TRUE(batch.failures[0].off);
  // Every answer is delayed 1500 ms against the 500 ms limit of the client below.
  server.delay_all(1500ms);
  batch = investing::fetch_quotes(client_of(server, 500ms), {asset("moutai", "CN_A", "600519")});
  EXPECT_TRUE(batch.quotes.empty());
  ASSERT_EQ(batch.failures.size(), 1u);
  EXPECT_NE(batch.failures[0].detail.find("did not answer in time"), std::string::npos);
}

// source_bases_from accepts only an object whose keys are known source names and whose values are
// http(s) addresses or the empty string. A non-http scheme, a number, an unknown name and an array
// are each refused. An accepted address loses its trailing slash, and a source not named keeps its
// default address.
TEST(InvestQuotes, SourceSettingRefusesWhatIsNotAnAddress) {
  const std::vector<json> refused = {
      json::parse(R"({"binance":"ftp://example.com"})"), json::parse(R"({"binance":42})"),
      json::parse(R"({"nasdaq":"https://example.com"})"), json::parse("[1]")};
  for (const auto& setting : refused) {
    EXPECT_FALSE(investing::source_bases_from(setting)) << setting.dump();
  }
  const auto bases =
      investing::source_bases_from(json::parse(R"({"cls":"","binance":"http://127.0.0.1:9/"})"));
  ASSERT_TRUE(bases);
  EXPECT_EQ(bases->at("cls"), "");
  EXPECT_EQ(bases->at("binance"), "http://127.0.0.1:9");
  EXPECT_EQ(bases->at("eastmoney_quote"), "https://push2.eastmoney.com");
}

}  // namespace
}  // namespace quorvell::engine::testing
