#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace quorvell::engine {

// Bounds of a page fetch.
struct FetchLimits {
  int redirects = 5;
  std::chrono::milliseconds connect = std::chrono::seconds(10);
  // For the whole fetch, redirects included.
  std::chrono::milliseconds total = std::chrono::seconds(20);
  // Of the body after content decoding.
  std::size_t body_bytes = 5u << 20;
};

// A fetched page: the last address, its status (2xx), content type and decoded body.
struct FetchedPage {
  std::string url;
  long status = 0;
  std::string content_type;
  std::string body;
};

// Why a fetch failed; `detail` names at most the host, never credentials.
struct FetchError {
  enum class Kind { bad_address, too_large, timed_out, unreachable, bad_status, redirects };
  Kind kind;
  std::string detail;
};

// One GET: the address, extra request headers (a Referer, say) and the User-Agent sent.
struct GetRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers = {};
  std::string user_agent = "Mozilla/5.0 (compatible; Quorvell clipper)";
};

using FetchResult = std::expected<FetchedPage, FetchError>;

// What keeps an address from being fetched.
enum class AddressFault { malformed, other_scheme, credentials, no_host };

// The host of an address http_get fetches: http or https, with a host, without a user name or
// password; otherwise what is wrong with it. Nothing is sent.
[[nodiscard]] std::expected<std::string, AddressFault> fetchable_host(const std::string& url);

// GETs a public http or https page: redirects followed up to the limit with each new address
// checked again (http/https only, no credentials), gzip/deflate/brotli decoded, no cookies and
// no credentials sent. An address with a user name or password, or another scheme, is a
// bad_address before anything is sent; a redirect to one, or more redirects than allowed, is
// `redirects`.
[[nodiscard]] FetchResult http_get(const std::string& url, const FetchLimits& limits = {});

// GETs every request as http_get does, up to `at_once` of them at the same time (each with
// its own limits, counted from its start), with its headers and User-Agent; the results in the
// order of `requests`.
[[nodiscard]] std::vector<FetchResult> http_get_all(const std::vector<GetRequest>& requests,
                                                    const FetchLimits& limits = {},
                                                    std::size_t at_once = 6);

}  // namespace quorvell::engine
