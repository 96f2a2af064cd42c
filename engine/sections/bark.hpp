#pragma once

#include <chrono>
#include <string>

#include "core/localized.hpp"

namespace quorvell::engine {

// A notification for the Bark push service.
struct BarkMessage {
  std::string title;
  std::string body;
  // "normal", "critical" or "silent": Bark's interruption level "active", "timeSensitive" or
  // "passive".
  std::string severity;
};

// What became of a push: `accepted` when Bark took it; `detail` says what happened in a
// sentence for the user: sent, refused with the status and Bark's reason, or not reached with
// the cause.
struct BarkOutcome {
  bool accepted = false;
  Localized detail;
};

// Pushes `message` to the Bark address `bark_url` (the service's address ending in the device
// key) within `time_limit`. Nothing is sent to an address that is not http or https.
[[nodiscard]] BarkOutcome send_bark(const std::string& bark_url, const BarkMessage& message,
                                  std::chrono::milliseconds time_limit);

}  // namespace quorvell::engine
