#pragma once

#include <chrono>
#include <expected>
#include <string>

namespace quorvell::engine {

// What an outside service answered: the status and at most kHttpPostAnswerLimit bytes of body.
struct HttpPostAnswer {
  long status = 0;
  std::string body;
};

inline constexpr std::size_t kHttpPostAnswerLimit = 64 * 1024;

// POSTs `json` as application/json to an http or https `url` within `time_limit`, without
// following redirects. Any status is an answer; an error text (the HTTP client's own, naming
// at most the host and port) when none came: a bad address, a refused connection, a time-out.
[[nodiscard]] std::expected<HttpPostAnswer, std::string> post_json(
    const std::string& url, const std::string& json, std::chrono::milliseconds time_limit);

}  // namespace quorvell::engine
