/*
 * Sends a reminder notice as a live event, judging acceptance by the number of open sockets.
 */
#include "reminders/desktop_channel.hpp"

namespace quorvell::engine {

ChannelOutcome DesktopChannel::deliver(const ReminderNotice& notice) {
  const std::size_t sockets = open_sockets_();
  publish_("notification.dispatch", {{"title", notice.title},
                                     {"body", notice.body},
                                     {"reminder_id", notice.reminder_id},
                                     {"severity", notice.severity}});
  // The event is published even when no socket is open; the outcome then reports not accepted.
  if (sockets == 0) return {false, "no live client"};
  return {true, "sent to " + std::to_string(sockets) + " live client(s)"};
}

}  // namespace quorvell::engine
