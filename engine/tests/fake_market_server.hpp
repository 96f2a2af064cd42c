#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "loopback_server.hpp"

namespace quorvell::engine::testing {

// The public market-data and news sources on one loopback port, answering in each source's own
// format from the fixture files in tests/fixtures/market: the quote list by `secids`, fund
// estimates as `jsonpgz(...)`, Binance's 24-hour tickers (an unknown symbol refuses the whole
// list with code -1121). It records every request, and on demand delays every answer, or
// fails or garbles the answers of one path. The three news feeds answer their fixture lists
// (the CLS one only to a correctly signed request, the 10jqka one only with a Referer).
class FakeMarketServer {
 public:
  enum class Trouble { none, fail, garbage };
  struct Received {
    std::string path;
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;
  };

  FakeMarketServer();
  FakeMarketServer(const FakeMarketServer&) = delete;
  FakeMarketServer& operator=(const FakeMarketServer&) = delete;

  [[nodiscard]] std::string url() const;
  // An `invest_sources` setting that sends every source here.
  [[nodiscard]] nlohmann::json sources_setting() const;
  // More quote-list rows by id, fund estimates by code or 24-hour tickers by symbol, as in the
  // fixture files.
  void add_quote_rows(const nlohmann::json& rows);
  void add_fund_estimates(const nlohmann::json& estimates);
  void add_tickers(const nlohmann::json& tickers);
  // Every answer waits this long first.
  void delay_all(std::chrono::milliseconds delay);
  // Requests for `path` fail with HTTP 500, or answer text that is not the format.
  void trouble(const std::string& path, Trouble trouble);
  // The requests so far, oldest first.
  [[nodiscard]] std::vector<Received> received();

 private:
  struct Answer {
    unsigned status = 200;
    std::string content_type = "application/json";
    std::string body;
  };
  void serve(boost::asio::ip::tcp::socket& socket);
  [[nodiscard]] Answer answer(const std::string& path,
                              const std::map<std::string, std::string>& query,
                              bool has_referer) const;

  std::mutex mutex_;
  nlohmann::json quote_list_;
  nlohmann::json fund_estimates_;
  nlohmann::json tickers_;
  std::chrono::milliseconds delay_{0};
  std::map<std::string, Trouble> troubles_;
  std::vector<Received> received_;
  // Last, so that it stops before what its connections use goes.
  LoopbackServer server_;
};

// The fixture file `name` of tests/fixtures/market, parsed.
[[nodiscard]] nlohmann::json market_fixture(const std::string& name);

}  // namespace quorvell::engine::testing
