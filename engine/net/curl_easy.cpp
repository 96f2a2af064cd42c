/*
 * Creates libcurl easy handles for outside requests, running curl's global setup once per process
 * before the first handle. It also turns a failed transfer's code into text.
 */
#include "net/curl_easy.hpp"

#include <mutex>

namespace quorvell::engine {

CurlHandle outside_service_handle(const std::string& url, CurlErrorText& error) {
  static std::once_flag initialised;
  // call_once keeps global setup to a single run even when threads make their first handles at the
  // same time.
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CurlHandle handle(curl_easy_init());
  if (!handle) return handle;
  // Cleared so curl_failure_text can tell whether curl wrote any detail.
  error[0] = '\0';
  CURL* curl = handle.get();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time limits without signals, as threads need
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error.data());
  return handle;
}

std::string curl_failure_text(CURLcode code, const CurlErrorText& error) {
  // An empty buffer falls back to curl's generic text for the code.
  return error[0] != '\0' ? std::string(error.data()) : std::string(curl_easy_strerror(code));
}

}  // namespace quorvell::engine
