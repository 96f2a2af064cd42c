#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "api/api_types.hpp"
#include "api/live_event.hpp"
#include "core/calendar.hpp"
#include "core/localized.hpp"
#include "wechat/ilink_client.hpp"
#include "wechat/wechat_account.hpp"
#include "wechat/wechat_commands.hpp"

namespace quorvell::engine::wechat {

// What the link needs from the rest of the engine.
struct WeChatPlaces {
  std::filesystem::path engine_home{};
  // The settings' `wechat_ilink_base_url`, where a login starts.
  std::function<std::string()> login_base_url{};
  // The workbench address a push links to (the pairing base), never carrying the token.
  std::function<std::string()> workbench_url{};
  PublishEvent publish{};
  // The engine's own routes, which the bot's commands and captures go through.
  LocalApi local_api{};
  // When a message came and whether its context token is still fresh.
  Calendar calendar = Calendar::system();
};

// What became of a message pushed to the user.
struct PushOutcome {
  bool ok = false;
  Localized detail;
};

// The link to the messaging bot: login by QR, the stored account, the receive loop on its own
// thread (only the linked user's messages count; each records the context token a reply needs)
// and pushes to the user. Every change publishes "wechat.updated".
class WeChatLink {
 public:
  // Reads the stored account; an unreadable one is logged and the link starts unlinked.
  [[nodiscard]] static std::expected<std::unique_ptr<WeChatLink>, std::string> open(WeChatPlaces places);
  explicit WeChatLink(WeChatPlaces places, WeChatAccount account);
  ~WeChatLink();
  WeChatLink(const WeChatLink&) = delete;
  WeChatLink& operator=(const WeChatLink&) = delete;

  // Starts the receive loop when linked; stop() ends it (a poll in progress within a second).
  void start();
  void stop();

  // The bot status record: `status`, `has_context_token` (one received in the last 24 hours),
  // `enabled`, `desensitized_push`, `last_error`, `ilink_bot_id`, `last_user_msg_at`.
  [[nodiscard]] nlohmann::json status() const;

  [[nodiscard]] IlinkResult<LoginQr> request_qr();
  // The QR's state for the page: "wait", "scaned", "confirmed" or "expired". Confirmation
  // stores the credentials, announces the bot and starts the receive loop; a code this engine
  // did not hand out and states the engine cannot finish are "expired" with `last_error` set.
  // An error only when the service could not be reached.
  [[nodiscard]] IlinkResult<std::string> poll(const std::string& qrcode);
  [[nodiscard]] std::expected<void, std::string> configure(std::optional<bool> enabled,
                                                           std::optional<bool> desensitized_push);
  // Tells the service the bot goes away (when linked) and deletes the credentials.
  [[nodiscard]] std::expected<void, std::string> disconnect();
  // Sends `title` and `body` with the workbench link; in privacy mode only a generic line and
  // the link. Needs a link, push switched on and a context token of the last 24 hours.
  [[nodiscard]] PushOutcome push(const std::string& title, const std::string& body);

 private:
  [[nodiscard]] std::string login_base() const;
  // Changes the account under the lock, saves it and publishes the change.
  std::expected<void, std::string> update(const std::function<void(WeChatAccount&)>& change);
  void start_loop();
  void stop_loop();
  void receive_loop();
  // One poll's messages: the cursor and context token kept, each message answered.
  void take_updates(const IlinkEndpoint& endpoint, const Updates& updates);
  void mark_expired(const std::string& detail);
  // The language of the bot's replies: the workbench's.
  [[nodiscard]] std::string reply_language() const;
  // Waits `duration` unless the loop is told to end first; false when it is.
  bool rest(std::chrono::seconds duration);

  WeChatPlaces places_;
  std::filesystem::path file_;
  WeChatCommands commands_;
  std::mutex save_mutex_;
  mutable std::mutex mutex_;
  WeChatAccount account_;
  std::set<std::string> issued_qrcodes_;

  std::mutex loop_mutex_;
  std::thread loop_;
  std::atomic<bool> cancelled_{false};
  std::mutex rest_mutex_;
  std::condition_variable rest_signal_;
};

}  // namespace quorvell::engine::wechat
