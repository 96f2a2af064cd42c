#pragma once

#include <curl/curl.h>

#include <array>
#include <memory>
#include <string>

namespace quorvell::engine {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
// CURLM is the same type as CURL (void), so it needs a deleter of its own.
struct CurlMultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlHeaders = std::unique_ptr<curl_slist, CurlDeleter>;
using CurlErrorText = std::array<char, CURL_ERROR_SIZE>;

// A handle for one request to an outside service at `url`: http and https only, redirects
// answered rather than followed, no signals (time limits on threads), curl's error text
// written to `error`. Null when the HTTP client could not be created.
[[nodiscard]] CurlHandle outside_service_handle(const std::string& url, CurlErrorText& error);

// The error text for a failed transfer: curl's own detail when it gave one.
[[nodiscard]] std::string curl_failure_text(CURLcode code, const CurlErrorText& error);

}  // namespace quorvell::engine
