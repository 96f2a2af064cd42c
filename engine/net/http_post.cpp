/*
 * Sends one JSON request with a libcurl easy handle and keeps a bounded answer. call_json builds
 * the headers, chooses GET or POST, hooks an optional cancel flag into the progress callback and
 * returns the status with the kept body. post_json wraps it for plain POSTs and keeps only the
 * error text.
 */
#include "net/http_post.hpp"

#include <algorithm>

#include "net/curl_easy.hpp"

namespace quorvell::engine {

namespace {

struct AnswerSink {
  std::string* body;
  std::size_t limit;
};

// Keeps the first `limit` bytes; the rest of a long answer is read and dropped.
std::size_t keep_answer(char* data, std::size_t size, std::size_t count, void* sink) {
  auto* answer = static_cast<AnswerSink*>(sink);
  const std::size_t bytes = size * count;
  // Returning the full count keeps curl reading: with a 64 KiB limit, 60 KiB kept and a 16 KiB
  // chunk arriving, 4 KiB is kept and 12 KiB dropped.
  if (answer->body->size() < answer->limit)
    answer->body->append(data, std::min(bytes, answer->limit - answer->body->size()));
  return bytes;
}

// curl calls this about once a second even while nothing arrives; non-zero ends the transfer.
int check_cancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

}  // namespace

std::expected<HttpPostAnswer, HttpCallError> call_json(const JsonCall& call) {
  const HttpCallError no_client{false, "the HTTP client could not be created"};
  CurlErrorText error;
  CurlHandle handle = outside_service_handle(call.url, error);
  // Content-Type is sent on GET too; the caller's lines follow it.
  CurlHeaders headers(curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8"));
  if (!handle || !headers) return std::unexpected(no_client);
  for (const auto& header : call.headers) {
    if (!curl_slist_append(headers.get(), header.c_str())) return std::unexpected(no_client);
  }

  HttpPostAnswer answer;
  AnswerSink sink{&answer.body, call.answer_limit};
  CURL* curl = handle.get();
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(call.time_limit.count()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  if (call.method == JsonCall::Method::post) {
    // POSTFIELDS does not copy, so call.json must stay alive until curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.json.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.json.size()));
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  if (call.cancelled) {
    // curl calls the transfer callback only with progress turned on, so it is enabled only when a
    // flag is given.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, check_cancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(call.cancelled));
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_answer);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  if (CURLcode sent = curl_easy_perform(curl); sent != CURLE_OK) {
    // A cancelled call ends as a callback abort, not a time-out, so timed_out stays false for it.
    return std::unexpected(HttpCallError{sent == CURLE_OPERATION_TIMEDOUT, curl_failure_text(sent, error)});
  }
  // Any status counts as an answer, 404 and 500 included.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

std::expected<HttpPostAnswer, std::string> post_json(const std::string& url, const std::string& json,
                                                     std::chrono::milliseconds time_limit) {
  auto answer = call_json({.method = JsonCall::Method::post, .url = url, .json = json, .time_limit = time_limit});
  if (!answer) return std::unexpected(answer.error().text);
  return std::move(*answer);
}

}  // namespace quorvell::engine
