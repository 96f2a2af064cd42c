#pragma once

#include <atomic>
#include <chrono>
#include <expected>
#include <string>
#include <vector>

namespace quorvell::engine {

// What an outside service answered: the status and at most the request's `answer_limit` bytes
// of body.
struct HttpPostAnswer {
  long status = 0;
  std::string body;
};

inline constexpr std::size_t kHttpPostAnswerLimit = 64 * 1024;

// One call to a JSON service. GET sends no body; POST sends `json` as application/json.
struct JsonCall {
  enum class Method { get, post };
  Method method = Method::post;
  std::string url{};
  std::string json{};
  // Further request headers as "Name: value" lines.
  std::vector<std::string> headers{};
  std::chrono::milliseconds time_limit{10'000};
  std::size_t answer_limit = kHttpPostAnswerLimit;
  // When set, the call ends early (an error) within about a second after it turns true.
  const std::atomic<bool>* cancelled = nullptr;
};

// Why no answer came: the HTTP client's own text, naming at most the host and port.
struct HttpCallError {
  bool timed_out = false;
  std::string text{};
};

// Sends `call` to its http or https address without following redirects. Any status is an
// answer; an error when none came: a bad address, a refused connection, a time-out, a
// cancelled call.
[[nodiscard]] std::expected<HttpPostAnswer, HttpCallError> call_json(const JsonCall& call);

// POSTs `json` as application/json to an http or https `url` within `time_limit` (call_json).
[[nodiscard]] std::expected<HttpPostAnswer, std::string> post_json(
    const std::string& url, const std::string& json, std::chrono::milliseconds time_limit);

}  // namespace quorvell::engine
