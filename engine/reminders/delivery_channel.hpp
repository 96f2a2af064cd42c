#pragma once

#include <string>

namespace quorvell::engine {

// One due reminder on its way to the user.
struct ReminderNotice {
  std::string reminder_id;
  std::string title;
  std::string body;
  // "normal" or "critical"; silent reminders are never delivered.
  std::string severity;
  std::string deep_link;
  // The local ISO time the reminder was due.
  std::string occurrence_at;
};

// What a channel did with a notice: `accepted` when it reached the user or a service that
// will; `detail` says what happened, for the firing's record.
struct ChannelOutcome {
  bool accepted = false;
  std::string detail;
};

// A way to reach the user (the desktop's live socket, Bark, a messaging bot). Channels are
// registered with the scheduler at start-up.
class DeliveryChannel {
 public:
  virtual ~DeliveryChannel() = default;
  // The channel's key in a firing's outcomes, e.g. "desktop_ws" or "bark".
  [[nodiscard]] virtual std::string name() const = 0;
  // True when deliver() waits on the network; such channels run on the delivery worker.
  [[nodiscard]] virtual bool waits() const = 0;
  [[nodiscard]] virtual ChannelOutcome deliver(const ReminderNotice& notice) = 0;
};

}  // namespace quorvell::engine
