#pragma once

#include <boost/beast/http/verb.hpp>
#include <expected>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "api/event_sink.hpp"
#include "core/localized.hpp"

namespace quorvell::engine {

// One API request as the handlers see it: decoded path, query and path parameters, raw body.
struct ApiRequest {
  boost::beast::http::verb method = boost::beast::http::verb::get;
  std::string path;
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> params;
  std::string body;
  std::string content_type;
  std::string accept_language;

  // The query parameter `name`, or `fallback` when absent.
  [[nodiscard]] std::string query_or(const std::string& name, const std::string& fallback) const {
    auto found = query.find(name);
    return found == query.end() ? fallback : found->second;
  }
};

// A failed request: the status and the text the user reads.
struct ApiError {
  unsigned status = 500;
  Localized message;
};

// A successful answer: 204 sends no body, every other status sends `body` as JSON, or
// `body_text` instead when set (an answer kept already serialized), or, when `events` is set,
// a 200 event stream that `events` produces.
struct Reply {
  unsigned status = 200;
  nlohmann::json body = nlohmann::json::object();
  std::shared_ptr<const std::string> body_text = nullptr;
  EventProducer events = nullptr;
};

using ApiResult = std::expected<Reply, ApiError>;

// Failures with the statuses the handlers use.
[[nodiscard]] inline ApiError bad_request(Localized message) { return {400, std::move(message)}; }
[[nodiscard]] inline ApiError not_found(Localized message) { return {404, std::move(message)}; }
[[nodiscard]] inline ApiError too_large(Localized message) { return {413, std::move(message)}; }
// The request cannot be done in the present state (a record not pending, no notes vault, ...).
[[nodiscard]] inline ApiError conflict(Localized message) { return {409, std::move(message)}; }
// A storage or system failure: the cause goes to the log, the user reads a plain sentence.
[[nodiscard]] ApiError internal_error(const std::string& cause);

// `value` as the compact JSON text of an answer; invalid UTF-8 in strings becomes U+FFFD.
[[nodiscard]] std::string json_text(const nlohmann::json& value);

// The JSON object in the request body; an absent body counts as an empty object.
[[nodiscard]] std::expected<nlohmann::json, ApiError> json_object_body(const ApiRequest& request);

}  // namespace quorvell::engine
