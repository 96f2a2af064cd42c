/*
 * Holds the table of source base addresses, lets the `invest_sources` setting override it, and
 * turns `SourceCall`s into HTTP GETs. `get_all` resolves each call against its base and fails
 * switched-off sources at once, without a request. It sends the rest in one batch through
 * `http_get_all` and puts each result back at its call's index. `get` wraps a single call.
 */
#include "sections/investing/market_sources.hpp"

#include <nlohmann/json.hpp>

namespace quorvell::engine::investing {

namespace {

constexpr std::string_view browser_user_agent =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36";

std::string fetch_failure_text(const FetchError& error) {
  // The 2 MiB here matches the `body_bytes` limit set in the constructor.
  if (error.kind == FetchError::Kind::too_large) return "the answer is larger than 2 MiB";
  return error.detail;
}

}  // namespace

const SourceBases& default_source_bases() {
  // A function-local static is built once, on first use; C++ makes that initialisation
  // thread-safe.
  static const SourceBases bases{
      {"eastmoney_quote", "https://push2.eastmoney.com"},
      {"eastmoney_search", "https://searchapi.eastmoney.com"},
      {"fund_estimate", "https://fundgz.1234567.com.cn"},
      {"binance", "https://api.binance.com"},
      {"eastmoney_datacenter", "https://datacenter.eastmoney.com"},
      {"eastmoney_reports", "https://reportapi.eastmoney.com"},
      {"cls", "https://www.cls.cn"},
      {"eastmoney_news", "https://np-weblist.eastmoney.com"},
      {"ths_news", "https://news.10jqka.com.cn"},
  };
  return bases;
}

std::expected<SourceBases, Localized> source_bases_from(const nlohmann::json& setting) {
  // The result starts as a copy of the defaults, so sources the setting leaves out keep their
  // address, and null means no change.
  SourceBases bases = default_source_bases();
  if (setting.is_null()) return bases;
  if (!setting.is_object()) {
    return std::unexpected(Localized{"行情来源（invest_sources）应为对象。",
                                     "invest_sources: must be an object of source addresses."});
  }
  for (const auto& [key, value] : setting.items()) {
    // Only default keys are allowed, so the key set never changes. The first bad entry stops the
    // whole setting.
    if (!bases.contains(key)) {
      return std::unexpected(Localized{"行情来源（invest_sources）没有 " + key + " 这一项。",
                                       "invest_sources: there is no source " + key + "."});
    }
    std::string address = value.is_string() ? value.get<std::string>() : "";
    while (address.ends_with('/')) address.pop_back();
    if (!value.is_string() || (!address.empty() && !fetchable_host(address))) {
      return std::unexpected(
          Localized{"行情来源（invest_sources." + key + "）应为 http 或 https 地址，留空即关闭。",
                    "invest_sources." + key +
                        ": must be an http or https address, or empty to switch it off."});
    }
    bases[key] = address;
  }
  return bases;
}

Localized failure_message(const SourceFailure& failure) {
  if (failure.off) {
    return {"数据源 " + failure.source + " 已关闭。",
            "The source " + failure.source + " is switched off."};
  }
  return {"数据源 " + failure.source + " 没有给出可用数据：" + failure.detail,
          "The source " + failure.source + " gave nothing usable: " + failure.detail};
}

MarketClient::MarketClient(SourceBases bases, std::chrono::milliseconds per_answer)
    : bases_(std::move(bases)),
      limits_{.redirects = 3, .connect = per_answer, .total = per_answer, .body_bytes = 2u << 20} {}

// An unknown key counts as off, just like an empty address.
bool MarketClient::is_on(const std::string& source) const {
  auto found = bases_.find(source);
  return found != bases_.end() && !found->second.empty();
}

std::vector<SourceAnswer> MarketClient::get_all(const std::vector<SourceCall>& calls) const {
  // Every slot starts filled so that answers can be written by index. `asked` maps request k back
  // to its call: with calls [off, b, c], requests are [b, c] and `asked` is [1, 2].
  std::vector<SourceAnswer> answers(calls.size(), std::unexpected(SourceFailure{}));
  std::vector<GetRequest> requests;
  std::vector<std::size_t> asked;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (!is_on(calls[i].source)) {
      answers[i] = std::unexpected(
          SourceFailure{.source = calls[i].source, .off = true, .detail = "off", .refused = false});
      continue;
    }
    GetRequest request{.url = bases_.at(calls[i].source) + calls[i].path,
                       .headers = {},
                       .user_agent = std::string(browser_user_agent)};
    if (!calls[i].referer.empty()) request.headers.emplace_back("Referer", calls[i].referer);
    requests.push_back(std::move(request));
    asked.push_back(i);
  }
  // Six is the number of fetches allowed at once; results are read back by position k.
  auto fetched = http_get_all(requests, limits_, 6);
  for (std::size_t k = 0; k < asked.size(); ++k) {
    const SourceCall& call = calls[asked[k]];
    if (fetched[k]) {
      answers[asked[k]] = std::move(fetched[k]->body);
    } else {
      const FetchError& error = fetched[k].error();
      answers[asked[k]] =
          std::unexpected(SourceFailure{.source = call.source,
                                        .off = false,
                                        .detail = fetch_failure_text(error),
                                        .refused = error.kind == FetchError::Kind::bad_status});
    }
  }
  return answers;
}

SourceAnswer MarketClient::get(const SourceCall& call) const {
  return get_all({call}).front();
}

}  // namespace quorvell::engine::investing
