#include "net/http_post.hpp"

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>

namespace quorvell::engine {

namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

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
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  std::unique_ptr<curl_slist, CurlDeleter> headers(
      curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8"));
  if (!handle || !headers)
    return std::unexpected(std::string("the HTTP client could not be created"));

  HttpPostAnswer answer;
  std::array<char, CURL_ERROR_SIZE> error{};
  CURL* curl = handle.get();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time limits without signals, as threads need
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(time_limit.count()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, json.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(json.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_answer);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error.data());
  if (CURLcode sent = curl_easy_perform(curl); sent != CURLE_OK) {
    return std::unexpected(std::string(error[0] != '\0' ? error.data() : curl_easy_strerror(sent)));
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

}  // namespace quorvell::engine
