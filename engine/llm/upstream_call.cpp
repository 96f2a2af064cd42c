/*
 * Makes one HTTP call through libcurl's multi interface, so that waiting can be bounded and
 * interrupted. call_upstream builds the handle and header list and points curl's write callback at
 * a Transfer. run() then drives perform and poll until the transfer ends, a limit passes or
 * cancellation is requested. on_write streams 2xx bodies to the receiver, keeps the start of any
 * other body, and stops curl by returning 0 after recording why. Afterwards curl's completion
 * messages, the status and any redirect target are copied into the UpstreamAnswer.
 */
#include "llm/upstream_call.hpp"

#include <algorithm>

#include "net/curl_easy.hpp"

namespace quorvell::engine::llm {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t kErrorBodyLimit = 64 * 1024;

// State shared between on_write and run(); stopped_as stays answered until on_write ends the
// transfer, and run() returns the recorded reason.
struct Transfer {
  CURL* curl = nullptr;
  UpstreamReceiver* receiver = nullptr;
  std::size_t body_limit = 0;
  std::size_t received = 0;
  long status = 0;
  std::string error_body;
  Clock::time_point last_bytes;
  UpstreamEnd stopped_as = UpstreamEnd::answered;
};

std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  transfer->last_bytes = Clock::now();
  // The status is read on the first write, when the response code is already known; once it is
  // nonzero it is not read again.
  if (transfer->status == 0) curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &transfer->status);
  // A non-2xx body goes into error_body up to 64 KiB and the rest is discarded, but every byte is
  // still acknowledged so the transfer runs to its end.
  if (transfer->status < 200 || transfer->status > 299) {
    if (transfer->error_body.size() < kErrorBodyLimit) {
      transfer->error_body.append(data, std::min(bytes, kErrorBodyLimit - transfer->error_body.size()));
    }
    return bytes;
  }
  // Only the bytes of a successful answer count against body_limit.
  transfer->received += bytes;
  if (transfer->received > transfer->body_limit) {
    transfer->stopped_as = UpstreamEnd::too_large;
    return 0;  // makes curl end the transfer
  }
  if (!transfer->receiver->on_body({data, bytes})) {
    transfer->stopped_as = UpstreamEnd::stopped;
    return 0;
  }
  return bytes;
}

CurlHeaders header_list(const UpstreamRequest& request) {
  curl_slist* list = nullptr;
  auto add = [&](const std::string& line) {
    // When curl_slist_append returns null, the list built so far is kept and only that line is
    // left out.
    if (curl_slist* grown = curl_slist_append(list, line.c_str())) list = grown;
  };
  for (const auto& header : request.headers) add(header);
  if (request.post) {
    add("Content-Type: application/json");
    add("Expect:");  // no 100-continue round trip before the body
  }
  return CurlHeaders(list);
}

// Runs the transfer until it ends, a limit passes or the caller cancels.
UpstreamEnd run(CURLM* multi, Transfer& transfer, const UpstreamLimits& limits,
                const std::stop_token& cancel) {
  const auto start = Clock::now();
  const auto total_deadline = start + limits.total;
  // Until bytes arrive, the silence counts from the start of the call.
  transfer.last_bytes = start;
  int running = 1;
  while (true) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) return UpstreamEnd::failed;
    // Checked before running: a write callback that returned 0 also ends the transfer, and the
    // reason it recorded is reported instead of answered.
    if (transfer.stopped_as != UpstreamEnd::answered) return transfer.stopped_as;
    if (running == 0) return UpstreamEnd::answered;
    if (cancel.stop_requested()) return UpstreamEnd::cancelled;
    const auto now = Clock::now();
    // Before the first token the wait limit runs from the start; after it, from the last bytes.
    // Example: with wait 30 s and the last bytes 20 s ago, the call ends after 10 more silent
    // seconds.
    const auto wait_deadline =
        (transfer.receiver->token_seen() ? transfer.last_bytes : start) + limits.wait;
    if (now >= total_deadline) return UpstreamEnd::too_long;
    if (now >= wait_deadline) return UpstreamEnd::waited_out;
    // The poll lasts until the nearer deadline plus 1 ms, clamped to 1..1000 ms, so cancellation
    // and the deadlines are checked at least once a second. Example: 2500 ms left gives 1000 ms; 0
    // ms left gives 1 ms.
    auto wait = std::chrono::duration_cast<milliseconds>(std::min(wait_deadline, total_deadline) - now);
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::clamp<long long>(wait.count() + 1, 1, 1000)),
                    nullptr);
  }
}

}  // namespace

UpstreamAnswer call_upstream(const UpstreamRequest& request, UpstreamReceiver& receiver,
                             const UpstreamLimits& limits, std::stop_token cancel) {
  UpstreamAnswer answer;
  CurlErrorText error;
  CurlHandle handle = outside_service_handle(request.url, error);
  CurlMulti multi(curl_multi_init());
  CurlHeaders headers = header_list(request);
  // A GET without a key has no header lines at all: an empty list is no failure.
  if (!handle || !multi || (!headers && (request.post || !request.headers.empty()))) {
    answer.failure = "the HTTP client could not be created";
    return answer;
  }
  Transfer transfer;
  transfer.curl = handle.get();
  transfer.receiver = &receiver;
  transfer.body_limit = limits.body_bytes;
  CURL* curl = handle.get();
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  // Connecting may take no longer than the smaller of the two time limits.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(limits.wait, limits.total).count()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  if (request.post) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  // The wake-up callback exists only while run() executes; if cancellation was requested before,
  // std::stop_callback calls it at once and run() returns cancelled after one perform.
  curl_multi_add_handle(multi.get(), curl);
  {
    // Wakes the wait in run() when the caller cancels from another thread.
    std::stop_callback wake(cancel, [raw = multi.get()] { curl_multi_wakeup(raw); });
    answer.end = run(multi.get(), transfer, limits, cancel);
  }
  // curl's own errors are looked for only when run() saw the transfer finish; a finished transfer
  // with a curl error becomes failed.
  if (answer.end == UpstreamEnd::answered) {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
      if (message->msg != CURLMSG_DONE || message->data.result == CURLE_OK) continue;
      answer.end = UpstreamEnd::failed;
      answer.timed_out_connecting = message->data.result == CURLE_OPERATION_TIMEDOUT;
      answer.address_refused = message->data.result == CURLE_UNSUPPORTED_PROTOCOL ||
                               message->data.result == CURLE_URL_MALFORMAT;
      answer.failure = curl_failure_text(message->data.result, error);
    }
  }
  // The status is read even after a stop, cancel or timeout; it stays 0 when no response came.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  if (answer.status >= 300 && answer.status < 400) {
    char* location = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    if (location) answer.redirect_to = location;
  }
  answer.error_body = std::move(transfer.error_body);
  // Removing the unfinished transfer and cleaning up closes its connection.
  curl_multi_remove_handle(multi.get(), curl);
  return answer;
}

}  // namespace quorvell::engine::llm
