#pragma once

#include <chrono>
#include <expected>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "core/localized.hpp"
#include "net/http_get.hpp"

namespace quorvell::engine::investing {

// The public market-data sources by key ("eastmoney_quote", "binance", ...), each with the base
// address it is asked at; an empty address switches that source off.
using SourceBases = std::map<std::string, std::string>;

// Every source key with its default base address ("https://" and the public host).
[[nodiscard]] const SourceBases& default_source_bases();

// The bases of the `invest_sources` setting over the defaults: an object of key → address,
// where "" switches a source off; a 400 message for an unknown key, a non-text value or an
// address that is not http(s).
[[nodiscard]] std::expected<SourceBases, Localized> source_bases_from(
    const nlohmann::json& setting);

// Why a source gave nothing usable: switched off (a 503), or failed with a cause (a 502).
struct SourceFailure {
  std::string source;
  bool off = false;
  std::string detail;
  // The source answered, with an error status (it refused the question, it is not down).
  bool refused = false;
};

// The text a user reads for a failure: the source and its cause.
[[nodiscard]] Localized failure_message(const SourceFailure& failure);

// One question to a source: the path and query under its base, and the page it says it comes
// from (the Referer some sources insist on).
struct SourceCall {
  std::string source;
  std::string path;
  std::string referer = {};
};

using SourceAnswer = std::expected<std::string, SourceFailure>;

// Asks market-data sources as a browser does: in parallel (at most six at once), with a
// browser User-Agent and the Referer named, at most three redirects, 2 MiB per answer and
// the time limit given per answer.
class MarketClient {
 public:
  MarketClient(SourceBases bases, std::chrono::milliseconds per_answer);

  // The bodies of the answers, in the order of `calls`.
  [[nodiscard]] std::vector<SourceAnswer> get_all(const std::vector<SourceCall>& calls) const;
  [[nodiscard]] SourceAnswer get(const SourceCall& call) const;
  // True when `source` has a base address.
  [[nodiscard]] bool is_on(const std::string& source) const;

 private:
  SourceBases bases_;
  FetchLimits limits_;
};

}  // namespace quorvell::engine::investing
