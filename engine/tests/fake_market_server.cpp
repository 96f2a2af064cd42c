/*
 * Emulates several market-data and news sources behind one loopback port. It starts from the
 * fixture JSON files and lets tests add rows, delay answers, or mark a path as failing or garbled.
 * serve() reads one request per connection and records its path, query and headers. It copies the
 * delay and that path's trouble under mutex_, pauses outside the lock, then builds the answer from
 * the current fixtures under the lock again. A trouble setting overrides whatever answer()
 * produced, so even an unknown path can be made to fail.
 */
#include "fake_market_server.hpp"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "sections/investing/news_feeds.hpp"
#include "web/url.hpp"

namespace quorvell::engine::testing {

namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;
using nlohmann::json;

namespace {

// Empty pieces are dropped, so "a,,b," gives {"a","b"} and an empty text gives no parts.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

}  // namespace

json market_fixture(const std::string& name) {
  // The directory comes from the QUORVELL_MARKET_FIXTURES macro; a missing file throws with its
  // full path, and a malformed one throws from json::parse.
  const std::filesystem::path path = std::filesystem::path(QUORVELL_MARKET_FIXTURES) / name;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("missing fixture " + path.string());
  return json::parse(in);
}

FakeMarketServer::FakeMarketServer()
    : quote_list_(market_fixture("quote-list.json")),
      fund_estimates_(market_fixture("fund-estimates.json")),
      tickers_(market_fixture("tickers-24hr.json")),
      server_([this](tcp::socket& socket) { serve(socket); }) {}

std::string FakeMarketServer::url() const {
  return "http://127.0.0.1:" + std::to_string(server_.port());
}

json FakeMarketServer::sources_setting() const {
  json setting = json::object();
  // Every listed source points at this one server, which tells them apart only by path.
  for (const char* key :
       {"eastmoney_quote", "eastmoney_search", "fund_estimate", "binance", "eastmoney_datacenter",
        "eastmoney_reports", "cls", "eastmoney_news", "ths_news"}) {
    setting[key] = url();
  }
  return setting;
}

void FakeMarketServer::add_quote_rows(const json& rows) {
  std::lock_guard lock(mutex_);
  // json::update merges object keys, so a row with an existing id replaces the fixture's row and a
  // new id is added.
  quote_list_.update(rows);
}

void FakeMarketServer::add_fund_estimates(const json& estimates) {
  std::lock_guard lock(mutex_);
  fund_estimates_.update(estimates);
}

void FakeMarketServer::add_tickers(const json& tickers) {
  std::lock_guard lock(mutex_);
  tickers_.update(tickers);
}

void FakeMarketServer::delay_all(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delay_ = delay;
}

// A later call for the same path replaces the earlier trouble; Trouble::none clears it.
void FakeMarketServer::trouble(const std::string& path, Trouble trouble) {
  std::lock_guard lock(mutex_);
  troubles_[path] = trouble;
}

std::vector<FakeMarketServer::Received> FakeMarketServer::received() {
  std::lock_guard lock(mutex_);
  return received_;
}

FakeMarketServer::Answer FakeMarketServer::answer(const std::string& path,
                                                  const std::map<std::string, std::string>& query,
                                                  bool has_referer) const {
  auto in_query = [&](const std::string& name) {
    auto found = query.find(name);
    return found == query.end() ? std::string() : found->second;
  };
  if (path == "/api/qt/ulist.np/get") {
    json rows = json::array();
    // Unknown ids are skipped. If none match, data is null rather than an empty diff: secids "x,y"
    // with neither known gives {"rc":0,"data":null}.
    for (const auto& id : split(in_query("secids"), ',')) {
      if (quote_list_.contains(id)) rows.push_back(quote_list_[id]);
    }
    json data = rows.empty() ? json() : json{{"total", rows.size()}, {"diff", rows}};
    return {.status = 200,
            .content_type = "application/json",
            .body = json{{"rc", 0}, {"data", data}}.dump()};
  }
  if (path.starts_with("/js/") && path.ends_with(".js")) {
    // Strips "/js/" (4 characters) and ".js" (3), so /js/000001.js looks up code 000001; an
    // unknown code yields the empty call jsonpgz();.
    const std::string code = path.substr(4, path.size() - 7);
    const json estimate = fund_estimates_.value(code, json());
    return {.status = 200,
            .content_type = "application/javascript",
            .body = estimate.is_null() ? "jsonpgz();" : "jsonpgz(" + estimate.dump() + ");"};
  }
  if (path == "/api/v3/ticker/24hr") {
    // `symbols` is itself a JSON array inside the query; a missing or non-array value gives an
    // empty list, answered 200 with [].
    const json symbols = json::parse(in_query("symbols"), nullptr, false);
    json rows = json::array();
    for (const auto& symbol : symbols.is_array() ? symbols : json::array()) {
      // One unknown or non-text symbol refuses the whole request, even when earlier symbols were
      // found.
      if (!symbol.is_string() || !tickers_.contains(symbol.get<std::string>())) {
        return {.status = 400,
                .content_type = "application/json",
                .body = R"({"code":-1121,"msg":"Invalid symbol."})"};
      }
      rows.push_back(tickers_[symbol.get<std::string>()]);
    }
    return {.status = 200, .content_type = "application/json", .body = rows.dump()};
  }
  if (path == "/v1/roll/get_roll_list") {
    // Like the real feed, an unsigned or wrongly signed request gets an error.
    std::string sorted;
    // std::map iterates keys in sorted order, so this rebuilds the parameters sorted by name,
    // without sign: {b:2, a:1, sign:s} gives "a=1&b=2".
    for (const auto& [key, value] : query) {
      if (key != "sign") sorted += (sorted.empty() ? "" : "&") + key + "=" + value;
    }
    if (in_query("sign") != investing::cls_signature(sorted)) {
      return {.status = 200,
              .content_type = "application/json",
              .body = R"({"errno":50001,"msg":"sign error"})"};
    }
    return {.status = 200,
            .content_type = "application/json",
            .body = market_fixture("cls-roll-list.json").dump()};
  }
  if (path == "/api/suggest/get") {
    // The suggestion fixture is keyed by the exact input text; an unknown input gives Data null.
    const json rows = market_fixture("symbol-suggest.json").value(in_query("input"), json());
    return {.status = 200,
            .content_type = "application/json",
            .body = json{{"QuotationCodeTable", {{"Data", rows}, {"Status", 0}}}}.dump()};
  }
  if (path == "/comm/web/getFastNewsList") {
    return {.status = 200,
            .content_type = "application/json",
            .body = market_fixture("eastmoney-fast-news.json").dump()};
  }
  if (path == "/tapp/news/push/stock/") {
    // Without the Referer the real feed drops the connection; here it answers 403.
    if (!has_referer) return {.status = 403, .content_type = "text/plain", .body = "forbidden"};
    return {.status = 200,
            .content_type = "application/json",
            .body = market_fixture("ths-news.json").dump()};
  }
  return {.status = 404, .content_type = "text/plain", .body = "not found"};
}

// One request per connection.
void FakeMarketServer::serve(tcp::socket& socket) {
  boost::system::error_code ec;
  boost::beast::flat_buffer buffer;
  http::request<http::string_body> request;
  http::read(socket, buffer, request, ec);
  if (ec) return;
  const auto target = parse_target(std::string(request.target()));
  // A target that parse_target rejects is closed with no answer, though nothing is recorded
  // either.
  if (!target) return;
  std::chrono::milliseconds delay{0};
  Trouble trouble = Trouble::none;
  {
    std::lock_guard lock(mutex_);
    Received seen{.path = target->path, .query = target->query, .headers = {}};
    for (const auto& field : request)
      seen.headers[std::string(field.name_string())] = std::string(field.value());
    received_.push_back(std::move(seen));
    delay = delay_;
    // Delay and trouble are copied here, so changes made while this request waits do not affect
    // it.
    if (auto found = troubles_.find(target->path); found != troubles_.end())
      trouble = found->second;
  }
  // The pause runs outside the lock so other connections keep being served; when pause reports
  // false, the connection closes unanswered.
  if (delay.count() > 0 && !server_.pause(delay)) return;
  Answer reply;
  {
    std::lock_guard lock(mutex_);
    // Any non-empty Referer counts as present.
    reply = answer(target->path, target->query, !request[http::field::referer].empty());
  }
  if (trouble == Trouble::fail)
    reply = {.status = 500, .content_type = "text/plain", .body = "internal error"};
  if (trouble == Trouble::garbage)
    reply = {.status = 200, .content_type = "text/html", .body = "<html>maintenance"};
  http::response<http::string_body> response{static_cast<http::status>(reply.status), 11};
  response.set(http::field::content_type, reply.content_type);
  response.body() = reply.body;
  response.prepare_payload();
  http::write(socket, response, ec);
}

}  // namespace quorvell::engine::testing
