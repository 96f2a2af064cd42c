#pragma once

#include <cstddef>
#include <functional>

#include "api/live_event.hpp"
#include "reminders/delivery_channel.hpp"

namespace quorvell::engine {

// Delivers through the live-event sockets: a "notification.dispatch" event {title, body,
// reminder_id, severity}, which the page and the desktop shell show. Accepted when at least one
// socket was open.
class DesktopChannel : public DeliveryChannel {
 public:
  DesktopChannel(PublishEvent publish, std::function<std::size_t()> open_sockets)
      : publish_(std::move(publish)), open_sockets_(std::move(open_sockets)) {}

  [[nodiscard]] std::string name() const override { return "desktop_ws"; }
  [[nodiscard]] bool waits() const override { return false; }
  [[nodiscard]] ChannelOutcome deliver(const ReminderNotice& notice) override;

 private:
  PublishEvent publish_;
  std::function<std::size_t()> open_sockets_;
};

}  // namespace quorvell::engine
