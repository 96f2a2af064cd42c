#pragma once

#include "reminders/delivery_channel.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine {

// Delivers to the Bark push service at the settings' `bark_url`, when one is set; critical
// reminders go as time-sensitive. Accepted when Bark answered that it took the push.
class BarkChannel : public DeliveryChannel {
 public:
  explicit BarkChannel(SettingsLoader settings) : settings_(std::move(settings)) {}

  [[nodiscard]] std::string name() const override { return "bark"; }
  [[nodiscard]] bool waits() const override { return true; }
  [[nodiscard]] ChannelOutcome deliver(const ReminderNotice& notice) override;

 private:
  SettingsLoader settings_;
};

}  // namespace quorvell::engine
