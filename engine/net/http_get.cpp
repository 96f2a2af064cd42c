#include "net/http_get.hpp"

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>

namespace quorvell::engine {

namespace {

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
  void operator()(char* text) const { curl_free(text); }
};

struct Sink {
  std::string body;
  std::size_t limit;
  bool overflowed = false;
};

std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto* sink = static_cast<Sink*>(target);
  const std::size_t bytes = size * count;
  if (sink->body.size() + bytes > sink->limit) {
    sink->overflowed = true;
    return 0;  // stops the transfer
  }
  sink->body.append(data, bytes);
  return bytes;
}

// The host of an address that may be fetched, or a bad_address error naming what is wrong.
std::expected<std::string, FetchError> checked_host(const std::string& url) {
  auto host = fetchable_host(url);
  if (host) return *host;
  switch (host.error()) {
    case AddressFault::other_scheme:
      return std::unexpected(
          FetchError{FetchError::Kind::bad_address, "only http and https addresses are fetched"});
    case AddressFault::credentials:
      return std::unexpected(
          FetchError{FetchError::Kind::bad_address, "addresses with credentials are not fetched"});
    case AddressFault::no_host:
      return std::unexpected(FetchError{FetchError::Kind::bad_address, "the address has no host"});
    case AddressFault::malformed:
      break;
  }
  return std::unexpected(FetchError{FetchError::Kind::bad_address, "not a web address"});
}

FetchError transfer_error(CURLcode code, const Sink& sink, const std::string& host) {
  if (sink.overflowed) return {FetchError::Kind::too_large, "the page is larger than allowed"};
  if (code == CURLE_OPERATION_TIMEDOUT)
    return {FetchError::Kind::timed_out, host + " did not answer in time"};
  return {FetchError::Kind::unreachable, host + ": " + curl_easy_strerror(code)};
}

}  // namespace

std::expected<std::string, AddressFault> fetchable_host(const std::string& url) {
  std::unique_ptr<CURLU, CurlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return std::unexpected(AddressFault::malformed);
  }
  auto part = [&](CURLUPart which) -> std::string {
    char* text = nullptr;
    if (curl_url_get(parsed.get(), which, &text, 0) != CURLUE_OK || text == nullptr) return "";
    std::unique_ptr<char, CurlDeleter> owned(text);
    return text;
  };
  const std::string scheme = part(CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") return std::unexpected(AddressFault::other_scheme);
  if (!part(CURLUPART_USER).empty() || !part(CURLUPART_PASSWORD).empty()) {
    return std::unexpected(AddressFault::credentials);
  }
  std::string host = part(CURLUPART_HOST);
  if (host.empty()) return std::unexpected(AddressFault::no_host);
  return host;
}

std::expected<FetchedPage, FetchError> http_get(const std::string& url, const FetchLimits& limits) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  const auto deadline = std::chrono::steady_clock::now() + limits.total;
  std::string address = url;
  for (int hop = 0; hop <= limits.redirects; ++hop) {
    auto host = checked_host(address);
    if (!host && hop > 0) {
      return std::unexpected(
          FetchError{FetchError::Kind::redirects, "redirected to an address that is not fetched"});
    }
    if (!host) return std::unexpected(host.error());
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return std::unexpected(
          FetchError{FetchError::Kind::timed_out, *host + " did not answer in time"});

    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
      return std::unexpected(
          FetchError{FetchError::Kind::unreachable, "the HTTP client could not be created"});
    CURL* curl = handle.get();
    Sink sink{.body = {}, .limit = limits.body_bytes};
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // each hop is checked here
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::min(left, limits.connect).count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // every encoding libcurl decodes
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mozilla/5.0 (compatible; Quorvell clipper)");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (CURLcode done = curl_easy_perform(curl); done != CURLE_OK) {
      return std::unexpected(transfer_error(done, sink, *host));
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400) {
      char* next = nullptr;
      curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
      if (next == nullptr)
        return std::unexpected(
            FetchError{FetchError::Kind::bad_status, *host + " redirected nowhere"});
      address = next;
      continue;
    }
    if (status < 200 || status >= 300) {
      return std::unexpected(FetchError{FetchError::Kind::bad_status,
                                        *host + " answered HTTP " + std::to_string(status)});
    }
    char* type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    return FetchedPage{address, status, type != nullptr ? type : "", std::move(sink.body)};
  }
  return std::unexpected(FetchError{
      FetchError::Kind::redirects, "more than " + std::to_string(limits.redirects) + " redirects"});
}

}  // namespace quorvell::engine
