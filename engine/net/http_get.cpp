/*
 * Fetches pages with libcurl's multi interface, several at once, and follows redirects itself, so
 * that each new address is checked by fetchable_host before anything is sent to it. http_get_all
 * keeps a list of Transfers, fills it up to the concurrency bound and drives the multi handle.
 * Each finished hop goes through finish_hop, which either gives the result or points the transfer
 * at its next address for start_hop. keep_body caps each body through the transfer's Sink, and one
 * deadline per request covers all of its hops.
 */
#include "net/http_get.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

#include "net/curl_easy.hpp"

namespace quorvell::engine {

namespace {

struct CurlUrlDeleter {
  // Two overloads, so one deleter type serves both the parsed-address handle and the strings that
  // curl_url_get hands out.
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
  void operator()(char* text) const { curl_free(text); }
};

// Collects a body up to `limit` bytes; `overflowed` tells a transfer stopped by the cap apart from
// other failures.
struct Sink {
  std::string body;
  std::size_t limit;
  bool overflowed = false;
};

std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* target) {
  auto* sink = static_cast<Sink*>(target);
  const std::size_t bytes = size * count;
  // A chunk that would pass the cap is refused whole: with a 5 MiB limit, 5 MiB minus 100 bytes
  // already kept and a 16 KiB chunk arriving, nothing of the chunk is kept and the transfer fails.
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
    // A malformed address, like any value not matched above, gets the generic message below.
    case AddressFault::malformed:
      break;
  }
  return std::unexpected(FetchError{FetchError::Kind::bad_address, "not a web address"});
}

FetchError transfer_error(CURLcode code, const Sink& sink, const std::string& host) {
  // The cap is checked first, because a refused chunk makes curl report a write failure rather
  // than anything about size.
  if (sink.overflowed) return {FetchError::Kind::too_large, "the page is larger than allowed"};
  if (code == CURLE_OPERATION_TIMEDOUT)
    return {FetchError::Kind::timed_out, host + " did not answer in time"};
  return {FetchError::Kind::unreachable, host + ": " + curl_easy_strerror(code)};
}

}  // namespace

std::expected<std::string, AddressFault> fetchable_host(const std::string& url) {
  std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return std::unexpected(AddressFault::malformed);
  }
  auto part = [&](CURLUPart which) -> std::string {
    char* text = nullptr;
    // A part that curl cannot give, such as an absent user name, reads as empty, so the checks
    // below treat missing and empty alike.
    if (curl_url_get(parsed.get(), which, &text, 0) != CURLUE_OK || text == nullptr) return "";
    std::unique_ptr<char, CurlUrlDeleter> owned(text);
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

namespace {

// One request on its way, at its current hop.
struct Transfer {
  // The position in `requests` where the result is stored, in whatever order the transfers finish.
  std::size_t index = 0;
  const GetRequest* request = nullptr;
  std::string address;
  std::string host;
  // Redirects followed so far; 0 for the address first asked for.
  int hop = 0;
  // Set once per request, so each hop gets only what remains of it.
  std::chrono::steady_clock::time_point deadline;
  Sink sink{.body = {}, .limit = 0};
  CurlHandle handle;
  CurlHeaders header_list;
};

// Starts the transfer's current hop on `multi`, or answers what keeps it from starting.
std::optional<FetchError> start_hop(CURLM* multi, Transfer& transfer, const FetchLimits& limits) {
  auto host = checked_host(transfer.address);
  // After a redirect, a refused address is reported as `redirects`, which tells a bad target apart
  // from a bad address given by the caller.
  if (!host && transfer.hop > 0) {
    return FetchError{FetchError::Kind::redirects, "redirected to an address that is not fetched"};
  }
  if (!host) return host.error();
  transfer.host = *host;
  // Example: with a 20 s total and 18.5 s spent on earlier hops, this hop gets 1500 ms both to
  // connect and for the whole transfer.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      transfer.deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) {
    return FetchError{FetchError::Kind::timed_out, *host + " did not answer in time"};
  }
  transfer.handle.reset(curl_easy_init());
  if (!transfer.handle) {
    return FetchError{FetchError::Kind::unreachable, "the HTTP client could not be created"};
  }
  CURL* curl = transfer.handle.get();
  // The sink starts empty again, so a redirect's body does not count against the next hop.
  transfer.sink = Sink{.body = {}, .limit = limits.body_bytes};
  transfer.header_list.reset();
  for (const auto& [name, value] : transfer.request->headers) {
    const std::string line = name + ": " + value;
    // curl_slist_append returns the head of the list, which is a new node only when the list was
    // empty; releasing before reset keeps the owner from freeing the list it is handed back.
    curl_slist* grown = curl_slist_append(transfer.header_list.get(), line.c_str());
    if (grown == nullptr) {
      return FetchError{FetchError::Kind::unreachable, "the HTTP client could not be created"};
    }
    (void)transfer.header_list.release();
    transfer.header_list.reset(grown);
  }
  curl_easy_setopt(curl, CURLOPT_URL, transfer.address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);  // each hop is checked here
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::min(left, limits.connect).count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");  // every encoding libcurl decodes
  curl_easy_setopt(curl, CURLOPT_USERAGENT, transfer.request->user_agent.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, transfer.header_list.get());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer.sink);
  // Lets the finished handle lead back to its Transfer; std::list keeps that address fixed while
  // other transfers are added or erased.
  curl_easy_setopt(curl, CURLOPT_PRIVATE, &transfer);
  if (curl_multi_add_handle(multi, curl) != CURLM_OK) {
    return FetchError{FetchError::Kind::unreachable, "the HTTP client could not be created"};
  }
  return std::nullopt;
}

// The outcome of a finished hop, or nothing when the transfer goes on to the address it was
// redirected to.
std::optional<FetchResult> finish_hop(Transfer& transfer, CURLcode done,
                                      const FetchLimits& limits) {
  if (done != CURLE_OK) return std::unexpected(transfer_error(done, transfer.sink, transfer.host));
  CURL* curl = transfer.handle.get();
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 300 && status < 400) {
    char* next = nullptr;
    // The Location target as curl resolves it; it belongs to the handle, so it is copied into
    // `address` before start_hop replaces the handle.
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
    if (next == nullptr) {
      return std::unexpected(
          FetchError{FetchError::Kind::bad_status, transfer.host + " redirected nowhere"});
    }
    // With the default of 5, the redirect seen at hop 5 is refused: five redirects are followed
    // and the sixth fails.
    if (transfer.hop >= limits.redirects) {
      return std::unexpected(
          FetchError{FetchError::Kind::redirects,
                     "more than " + std::to_string(limits.redirects) + " redirects"});
    }
    transfer.address = next;
    ++transfer.hop;
    return std::nullopt;
  }
  // Only 2xx bodies are returned; any other status is bad_status.
  if (status < 200 || status >= 300) {
    return std::unexpected(FetchError{FetchError::Kind::bad_status,
                                      transfer.host + " answered HTTP " + std::to_string(status)});
  }
  char* type = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
  return FetchedPage{transfer.address, status, type != nullptr ? type : "",
                     std::move(transfer.sink.body)};
}

}  // namespace

FetchResult http_get(const std::string& url, const FetchLimits& limits) {
  // One request with the default headers and User-Agent, run alone.
  return http_get_all({GetRequest{.url = url}}, limits, 1).front();
}

std::vector<FetchResult> http_get_all(const std::vector<GetRequest>& requests,
                                      const FetchLimits& limits, std::size_t at_once) {
  // curl_global_init is not thread-safe and must come before other curl calls, so it runs once per
  // process.
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  // Each slot starts as this error, so a request left unfinished by a failed multi handle or a
  // failed perform reports it.
  std::vector<FetchResult> results(
      requests.size(), std::unexpected(FetchError{FetchError::Kind::unreachable,
                                                  "the HTTP client could not be created"}));
  CurlMulti multi(curl_multi_init());
  if (!multi) return results;
  std::list<Transfer> active;
  auto end = [&](std::list<Transfer>::iterator transfer, FetchResult result) {
    results[transfer->index] = std::move(result);
    active.erase(transfer);
  };
  // Starts the transfer's next hop; ends it with the error when that cannot start.
  auto go_on = [&](std::list<Transfer>::iterator transfer) {
    if (auto refused = start_hop(multi.get(), *transfer, limits))
      end(transfer, std::unexpected(*refused));
  };
  std::size_t next = 0;
  while (true) {
    // Keeps up to at_once transfers running, with 0 counted as 1; a transfer that cannot start
    // ends at once and frees its place in the same pass.
    while (active.size() < std::max<std::size_t>(at_once, 1) && next < requests.size()) {
      auto& transfer = active.emplace_back();
      transfer.index = next;
      transfer.request = &requests[next];
      transfer.address = requests[next].url;
      transfer.deadline = std::chrono::steady_clock::now() + limits.total;
      ++next;
      go_on(std::prev(active.end()));
    }
    if (active.empty()) break;
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* finished = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &finished);
      const CURLcode done = message->data.result;
      // Taken off the multi handle before finish_hop, since a redirect makes start_hop replace the
      // handle.
      curl_multi_remove_handle(multi.get(), message->easy_handle);
      auto transfer = std::find_if(active.begin(), active.end(),
                                   [&](const Transfer& each) { return &each == finished; });
      // A handle that is no longer on the list is skipped.
      if (transfer == active.end()) continue;
      if (auto outcome = finish_hop(*transfer, done, limits)) {
        end(transfer, std::move(*outcome));
      } else {
        go_on(transfer);
      }
    }
    // Waits up to 100 ms for socket activity, so the loop does not spin between calls to
    // curl_multi_perform.
    if (!active.empty()) curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
  }
  // Whatever is still on the list when the client failed is removed before its handle goes.
  for (auto& transfer : active) curl_multi_remove_handle(multi.get(), transfer.handle.get());
  return results;
}

}  // namespace quorvell::engine
