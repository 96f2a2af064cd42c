#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <vector>

namespace quorvell::daemon_health {

// One HTTP request. A fresh client is built for each; nothing is pooled between requests.
struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST" (the POST has an empty body)
  std::string url;
  std::vector<std::string> headers;         // "Name: value"; never written to any log
  std::chrono::milliseconds time_limit{0};  // for the whole request; 0 means none
  bool keep_body = false;                   // otherwise the body is received and dropped
};

struct HttpResponse {
  long status = 0;
  std::string body;
};

// Sends `request` over http or https; the HTTP client's own error text for a malformed URL, a
// transport failure or a time-out. Any status is a response.
[[nodiscard]] std::expected<HttpResponse, std::string> send_http(const HttpRequest& request);

// The status code, a space and the standard reason phrase ("503 Service Unavailable"); the code
// alone when the code has no standard phrase.
[[nodiscard]] std::string status_with_reason(long status);

}  // namespace quorvell::daemon_health
