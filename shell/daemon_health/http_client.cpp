/*
 * Sends single HTTP requests through libcurl's easy interface and turns status codes into text
 * with Boost.Beast's status table. send_http initialises libcurl once per process, then builds a
 * fresh easy handle and header list owned by unique_ptr deleters. It sets the options, performs
 * the transfer, and reports either the status and optional body or libcurl's error text. Nothing
 * is reused between calls, so concurrent calls share only the one-time global initialisation.
 */
#include "daemon_health/http_client.h"

#include <curl/curl.h>

#include <array>
#include <boost/beast/http/status.hpp>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace quorvell::daemon_health {
namespace {

void initialise_curl_once() {
  static std::once_flag once;
  // curl_global_init must not run concurrently or more than once, so call_once guards it across
  // threads.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* sink) {
  // A null sink, used when the body is not wanted, drops the data. Returning the full size keeps
  // libcurl from treating the call as a failure and aborting.
  if (sink != nullptr) static_cast<std::string*>(sink)->append(data, size * count);
  return size * count;
}

// Loopback addresses never go through a proxy configured for the outside world.
std::string hosts_without_proxy() {
  std::string hosts = "127.0.0.1,localhost,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
      hosts += ",";
      hosts += value;
      break;
    }
  }
  return hosts;
}

}  // namespace

std::expected<HttpResponse, std::string> send_http(const HttpRequest& request) {
  initialise_curl_once();
  std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
  if (!handle) return std::unexpected(std::string("failed to create the HTTP client"));
  CURL* curl = handle.get();

  std::unique_ptr<curl_slist, HeaderListDeleter> headers;
  for (const auto& header : request.headers) {
    // A line break would end the header early and smuggle in lines of the caller's choosing.
    if (header.find_first_of("\r\n") != std::string::npos) {
      return std::unexpected(std::string("a request header holds a line break"));
    }
    curl_slist* appended = curl_slist_append(headers.get(), header.c_str());
    if (appended == nullptr) return std::unexpected(std::string("out of memory"));
    (void)headers.release();
    headers.reset(appended);
  }

  HttpResponse response;
  std::array<char, CURL_ERROR_SIZE> error_text{};
  const std::string no_proxy = hosts_without_proxy();
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs must not use signals in threads
  curl_easy_setopt(curl, CURLOPT_NOPROXY, no_proxy.c_str());
  // A limit of 0 leaves libcurl with no time-out.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.time_limit.count()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, request.keep_body ? &response.body : nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text.data());
  // Any method other than exactly "POST" is sent as a GET. The empty fields give a POST with a
  // zero-length body.
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
  }

  const CURLcode result = curl_easy_perform(curl);
  if (result != CURLE_OK) {
    // The error buffer usually holds the more specific message; the generic text for the code is
    // used when the buffer stays empty.
    return std::unexpected(
        std::string(error_text[0] != '\0' ? error_text.data() : curl_easy_strerror(result)));
  }
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

std::string status_with_reason(long status) {
  namespace http = boost::beast::http;
  const auto known = http::int_to_status(static_cast<unsigned>(status));
  // The range check must come first because the unsigned cast wraps negatives. For example, -1 or
  // 1000 give just the number, as does any code that Beast does not know.
  if (status < 100 || status > 999 || known == http::status::unknown) {
    return std::to_string(status);
  }
  return std::to_string(status) + " " + std::string(http::obsolete_reason(known));
}

}  // namespace quorvell::daemon_health
