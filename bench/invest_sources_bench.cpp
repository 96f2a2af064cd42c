// Quotes for a watchlist of 100 assets (70 stocks, 20 coins, 10 funds) from the loopback fake
// market server, every answer of which is delayed 300 ms, against the peer of one answer of the
// same server. The sources are asked in parallel, so the whole watchlist should cost little
// more than one answer.
//
// Target: the median of five rounds within 2.5 x the median single answer. Exit status 1 when
// it is missed or a quote is missing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake_market_server.hpp"
#include "sections/investing/quotes.hpp"

namespace {

using namespace quorvell::engine;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int kRounds = 5;
constexpr double kTarget = 2.5;

double median_ms(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <typename Work>
double timed_ms(Work&& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A watchlist of 70 Shanghai stocks, 20 coins and 10 funds, each known to the fake server.
std::vector<investing::PricedAsset> watchlist(testing::FakeMarketServer& server) {
  std::vector<investing::PricedAsset> assets;
  json rows = json::object();
  json tickers = json::object();
  json funds = json::object();
  auto add = [&](const std::string& market, const std::string& symbol) {
    assets.push_back({.asset_id = market + symbol,
                      .market = market,
                      .ticker = investing::normalise_ticker(market, symbol).value()});
  };
  for (int i = 0; i < 70; ++i) {
    const std::string code = std::to_string(600000 + i);
    rows["1." + code] = {
        {"f2", 10.01 + i}, {"f3", 1.5}, {"f12", code}, {"f13", 1}, {"f20", 1.92e12}};
    add("CN_A", code);
  }
  for (int i = 0; i < 20; ++i) {
    const std::string coin = "COIN" + std::to_string(i);
    tickers[coin + "USDT"] = {
        {"symbol", coin + "USDT"}, {"lastPrice", "1.2345"}, {"priceChangePercent", "0.5"}};
    add("CRYPTO", coin);
  }
  for (int i = 0; i < 10; ++i) {
    const std::string code = std::to_string(110100 + i);
    funds[code] = {{"fundcode", code}, {"dwjz", "1.0000"}, {"gsz", "1.0100"}, {"gszzl", "1.00"}};
    add("FUND", code);
  }
  server.add_quote_rows(rows);
  server.add_tickers(tickers);
  server.add_fund_estimates(funds);
  return assets;
}

}  // namespace

int main() {
  testing::FakeMarketServer server;
  const auto assets = watchlist(server);
  server.delay_all(300ms);
  const investing::MarketClient client(
      investing::source_bases_from(server.sources_setting()).value(), 10s);

  std::vector<double> single;
  std::vector<double> whole;
  std::size_t fewest_quotes = assets.size();
  for (int round = 0; round < kRounds; ++round) {
    single.push_back(timed_ms([&] {
      (void)client.get({.source = "fund_estimate", .path = "/js/110100.js", .referer = {}});
    }));
    whole.push_back(timed_ms([&] {
      fewest_quotes =
          std::min(fewest_quotes, investing::fetch_quotes(client, assets).quotes.size());
    }));
  }
  const double one = median_ms(single);
  const double all = median_ms(whole);
  const double ratio = all / one;
  std::printf(
      "investing quotes for %zu assets: %.0f ms; one answer: %.0f ms; ratio %.2f (target <= "
      "%.1f)\n",
      assets.size(), all, one, ratio, kTarget);
  if (fewest_quotes != assets.size()) {
    std::printf("FAIL: a round priced only %zu of %zu assets\n", fewest_quotes, assets.size());
    return 1;
  }
  if (ratio > kTarget) {
    std::printf("FAIL: above the target\n");
    return 1;
  }
  return 0;
}
