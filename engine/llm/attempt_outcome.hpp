#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>

namespace quorvell::engine::llm {

// Why an attempt failed, coarse enough for the caller to choose between cooling the model
// down, failing over without cooldown, or stopping.
enum class ErrorClass {
  none,          // the answer arrived whole
  timeout,       // no first token, or a silence, within the attempt timeout; or the total limit
  transport,     // no connection, a broken connection, an answer cut off
  unauthorized,  // HTTP 401
  forbidden,     // HTTP 403
  rate_limited,  // HTTP 429, or the provider's own overload/rate error inside a stream
  server_error,  // HTTP 5xx, or an error event inside a stream
  client_error,  // any other 4xx, a redirect, a request the endpoint cannot take
  cancelled,     // the caller cancelled
  malformed,     // an answer that is not the protocol's JSON, or past the size limit
};

// "timeout", "transport", "http_401", ... for logs and ledger rows.
[[nodiscard]] const char* error_class_name(ErrorClass error_class);

// True for the failures that cool a (provider, model) pair down: timeouts, transport
// errors, 401, 403, 429 and 5xx.
[[nodiscard]] bool cools_down(ErrorClass error_class);

// Token counts as the provider reported them; reasoning tokens are part of completion.
struct TokenUsage {
  long long prompt_tokens = 0;
  long long completion_tokens = 0;
};

// What one attempt (one request, or two when an optional field was dropped) produced.
struct AttemptOutcome {
  ErrorClass error_class = ErrorClass::none;
  // The last HTTP status received; 0 when none came.
  long http_status = 0;
  // Empty on success. At most 300 characters; the key never appears, only its mask.
  std::string error;
  // Everything streamed so far, also on failure.
  std::string text;
  std::string reasoning;
  // The provider's own finish reason ("stop", "end_turn", "STOP"), when it sent one.
  std::string finish_reason;
  // None when the provider reported no counts.
  std::optional<TokenUsage> usage;
  // From the start of the attempt to the first delta; none when no delta came.
  std::optional<std::chrono::milliseconds> first_token_after;
  // The endpoint's dropped optional fields after this attempt, for the provider to keep.
  std::set<std::string> dropped_fields;

  [[nodiscard]] bool ok() const { return error_class == ErrorClass::none; }
};

}  // namespace quorvell::engine::llm
