/*
 * Registers the usage summary, call-log listing and pruning endpoints. integer_parameter and
 * log_query_from do all the parameter checking, so the ledger only receives values already in
 * range. Only pruning publishes an event.
 */
#include <charconv>

#include "core/utf8.hpp"
#include "sections/llm/llm_routes.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// A whole-number query parameter within [low, high], `fallback` when absent; a 400 naming it
// when it is anything else (or absent without a fallback).
std::expected<int, ApiError> integer_parameter(const ApiRequest& request, const std::string& name,
                                               std::optional<int> fallback, int low, int high) {
  auto sent = request.query.find(name);
  int value = 0;
  bool valid = false;
  // An empty value counts as absent, so "?limit=" falls back to 40 instead of failing.
  if (sent == request.query.end() || sent->second.empty()) {
    valid = fallback.has_value();
    value = fallback.value_or(0);
  } else {
    const auto& text = sent->second;
    // from_chars must consume the whole text: "12abc" stops after 12 and is rejected, "+5" is
    // rejected because from_chars takes no plus sign, and a number too big for int sets an error.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    valid = error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
  }
  if (valid) return value;
  // The range goes into the message, e.g. "Parameter limit must be a whole number from 1-200."
  const std::string span = std::to_string(low) + "-" + std::to_string(high);
  return std::unexpected(bad_request({"参数 " + name + " 必须是 " + span + " 之间的整数。",
                                      "Parameter " + name + " must be a whole number from " + span + "."}));
}

// The call log page a request asks for, or a 400 naming the bad parameter.
std::expected<llm::LogQuery, ApiError> log_query_from(const ApiRequest& request) {
  llm::LogQuery query;
  query.feature = request.query_or("feature", "");
  // A blank feature and a blank status both mean all; feature is otherwise passed on unchecked,
  // while status must be one of three words.
  if (query.feature.empty()) query.feature = "all";
  query.status = request.query_or("status", "");
  if (query.status.empty()) query.status = "all";
  if (query.status != "all" && query.status != "ok" && query.status != "error") {
    return std::unexpected(bad_request({"参数 status 必须是 all、ok 或 error。", "Parameter status must be all, ok or error."}));
  }
  query.q = trim_blanks(request.query_or("q", ""));
  // At most 200 rows per page with 40 as the default; the offset starts at 0.
  auto limit = integer_parameter(request, "limit", 40, 1, 200);
  if (!limit) return std::unexpected(limit.error());
  auto offset = integer_parameter(request, "offset", 0, 0, 1'000'000'000);
  if (!offset) return std::unexpected(offset.error());
  query.limit = *limit;
  query.offset = *offset;
  return query;
}

}  // namespace

void add_llm_usage_routes(Router& router, const std::shared_ptr<llm::LlmServices>& services, PublishEvent publish) {
  router.add(verb::get, "/api/v1/llm/usage/summary", [services](const ApiRequest& request) -> ApiResult {
    auto days = integer_parameter(request, "days", 30, 1, 366);
    if (!days) return std::unexpected(days.error());
    // The summary needs the quota and the provider list besides the ledger; failing to read either
    // is a 500 before the ledger is asked.
    auto quota = services->settings.quota();
    if (!quota) return std::unexpected(internal_error(quota.error()));
    auto providers = services->providers.providers();
    if (!providers) return std::unexpected(internal_error(providers.error()));
    return answer_or_internal(services->ledger.summary(*days, *quota, *providers));
  });
  router.add(verb::get, "/api/v1/llm/usage/logs", [services](const ApiRequest& request) -> ApiResult {
    auto query = log_query_from(request);
    if (!query) return std::unexpected(query.error());
    return answer_or_internal(services->ledger.logs(*query));
  });
  router.add(verb::delete_, "/api/v1/llm/usage/logs", [services, publish](const ApiRequest& request) -> ApiResult {
    // No fallback: older_than_days must be sent, so a bare DELETE prunes nothing and is a 400.
    auto days = integer_parameter(request, "older_than_days", std::nullopt, 1, 3650);
    if (!days) return std::unexpected(days.error());
    auto deleted = services->ledger.prune(*days);
    if (!deleted) return std::unexpected(internal_error(deleted.error()));
    // The count is published and returned even when it is zero.
    publish("llm.pruned", {{"id", "usage"}, {"deleted", *deleted}});
    return Reply{200, {{"deleted", *deleted}}};
  });
}

}  // namespace quorvell::engine
