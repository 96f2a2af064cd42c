#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

#include "llm/wire_protocol.hpp"

namespace quorvell::engine::llm {

// Takes the body of a successful (2xx) answer while it arrives.
class UpstreamReceiver {
 public:
  virtual ~UpstreamReceiver() = default;
  // One piece of the body; false ends the call.
  [[nodiscard]] virtual bool on_body(std::string_view bytes) = 0;
  // True once the answer's first token came: from then on the wait limit counts from the
  // last bytes received instead of from the start.
  [[nodiscard]] virtual bool token_seen() const { return false; }
};

struct UpstreamLimits {
  // For the first token, then for every silence.
  std::chrono::milliseconds wait;
  // For the whole call.
  std::chrono::milliseconds total;
  // For the body of a successful answer.
  std::size_t body_bytes;
};

enum class UpstreamEnd {
  answered,     // the server sent its whole answer (any status)
  stopped,      // the receiver ended the call
  waited_out,   // the wait limit passed
  too_long,     // the total limit passed
  cancelled,
  too_large,
  failed,       // no connection, a broken one, a refused address
};

struct UpstreamAnswer {
  UpstreamEnd end = UpstreamEnd::failed;
  long status = 0;
  // The body of an answer that is not 2xx, its first 64 KiB.
  std::string error_body;
  // Where a redirect pointed.
  std::string redirect_to;
  // The HTTP client's text when the call failed.
  std::string failure;
  bool timed_out_connecting = false;
  // The address itself was refused: not http or https, or not a URL.
  bool address_refused = false;
};

// Sends one request with libcurl and streams a successful answer's body to `receiver`.
// Certificates are verified, redirects are not followed, loopback addresses bypass any
// proxy. Stopping `cancel` wakes the call at once and closes its connection.
[[nodiscard]] UpstreamAnswer call_upstream(const UpstreamRequest& request, UpstreamReceiver& receiver,
                                           const UpstreamLimits& limits, std::stop_token cancel);

}  // namespace quorvell::engine::llm
