#pragma once

#include "reminders/delivery_channel.hpp"
#include "wechat/wechat_link.hpp"

namespace quorvell::engine::wechat {

// Delivers due reminders to the linked WeChat user (WeChatLink::push): accepted when the
// service took the message.
class WeChatChannel : public DeliveryChannel {
 public:
  explicit WeChatChannel(WeChatLink& link) : link_(link) {}

  [[nodiscard]] std::string name() const override { return "wechat"; }
  [[nodiscard]] bool waits() const override { return true; }
  [[nodiscard]] ChannelOutcome deliver(const ReminderNotice& notice) override {
    auto outcome = link_.push(notice.title, notice.body);
    return {outcome.ok, outcome.detail.en};
  }

 private:
  WeChatLink& link_;
};

}  // namespace quorvell::engine::wechat
