#pragma once

#include <atomic>
#include <chrono>
#include <expected>
#include <string>
#include <vector>

namespace quorvell::engine::wechat {

// Why an iLink call gave nothing usable.
struct IlinkFailure {
  enum class Kind {
    // No answer: refused connection, unknown host, a cancelled call.
    unreachable,
    // No answer within the call's time limit.
    timed_out,
    // An answer that is an error: HTTP status, error code or a body that is no JSON object.
    refused,
    // The service says the link expired.
    expired,
  };
  Kind kind;
  // For the user and the log: never the token.
  std::string detail{};
};

template <typename T>
using IlinkResult = std::expected<T, IlinkFailure>;

// Where calls go and with which credentials (none before the link is confirmed).
struct IlinkEndpoint {
  std::string base_url{};
  std::string bot_token{};
};

struct LoginQr {
  std::string qrcode{};
  // What the QR shown to the user encodes.
  std::string image_content{};
};

// The state of a login QR; the credentials are set once `status` is "confirmed".
struct QrState {
  std::string status{};
  std::string bot_token{};
  std::string bot_id{};
  std::string base_url{};
  std::string user_id{};
};

// A message the bot received.
struct InboundMessage {
  std::string from_user_id{};
  std::string context_token{};
  bool from_user = true;
  // The text of its text items, joined by line breaks; empty when it has none.
  std::string text{};
};

struct Updates {
  std::vector<InboundMessage> messages{};
  // The cursor for the next poll; empty when the answer named none.
  std::string cursor{};
};

// The iLink bot protocol's calls (see kIlink), each within its time limit.
[[nodiscard]] IlinkResult<LoginQr> request_login_qr(const IlinkEndpoint& endpoint);
[[nodiscard]] IlinkResult<QrState> read_qr_state(const IlinkEndpoint& endpoint, const std::string& qrcode,
                                                 std::chrono::milliseconds time_limit);
// A long poll that ends early once `cancelled` turns true.
[[nodiscard]] IlinkResult<Updates> get_updates(const IlinkEndpoint& endpoint, const std::string& cursor,
                                               const std::atomic<bool>& cancelled);
[[nodiscard]] IlinkResult<void> send_text(const IlinkEndpoint& endpoint, const std::string& to_user_id,
                                          const std::string& context_token, const std::string& text);
// notifystart when `start`, else notifystop.
[[nodiscard]] IlinkResult<void> notify_presence(const IlinkEndpoint& endpoint, bool start);

}  // namespace quorvell::engine::wechat
