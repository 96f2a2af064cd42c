#include "net/http_post.hpp"

#include <algorithm>

#include "net/curl_easy.hpp"

namespace quorvell::engine {

namespace {

// Keeps the first kHttpPostAnswerLimit bytes; the rest of a long answer is read and dropped.
std::size_t keep_answer(char* data, std::size_t size, std::size_t count, void* sink) {
  auto* body = static_cast<std::string*>(sink);
  const std::size_t bytes = size * count;
  if (body->size() < kHttpPostAnswerLimit)
    body->append(data, std::min(bytes, kHttpPostAnswerLimit - body->size()));
  return bytes;
}

}  // namespace

std::expected<HttpPostAnswer, std::string> post_json(const std::string& url,
                                                     const std::string& json,
                                                     std::chrono::milliseconds time_limit) {
  CurlErrorText error;
  CurlHandle handle = outside_service_handle(url, error);
  CurlHeaders headers(curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8"));
  if (!handle || !headers)
    return std::unexpected(std::string("the HTTP client could not be created"));

  HttpPostAnswer answer;
  CURL* curl = handle.get();
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(time_limit.count()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, json.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_answer);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  if (CURLcode sent = curl_easy_perform(curl); sent != CURLE_OK) {
    return std::unexpected(curl_failure_text(sent, error));
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

}  // namespace quorvell::engine
