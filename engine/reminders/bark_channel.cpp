#include "reminders/bark_channel.hpp"

#include "sections/bark.hpp"

namespace quorvell::engine {

namespace {

// A push runs on the delivery worker; a service that does not answer holds it this long.
constexpr std::chrono::seconds kBarkTimeLimit{10};

}  // namespace

ChannelOutcome BarkChannel::deliver(const ReminderNotice& notice) {
  auto settings = settings_();
  if (!settings) return {false, "settings unreadable"};
  const std::string bark_url = settings->value("bark_url", "");
  if (bark_url.empty()) return {false, "no Bark address set"};
  auto outcome = send_bark(bark_url, {notice.title, notice.body, notice.severity}, kBarkTimeLimit);
  return {outcome.accepted, outcome.detail.en};
}

}  // namespace quorvell::engine
