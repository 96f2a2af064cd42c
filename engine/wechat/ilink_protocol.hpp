#pragma once

#include <chrono>

namespace quorvell::engine::wechat {

// Every fact of the iLink bot protocol the engine relies on, in one table, so that a detail
// that proves different on the real service is one change here.
struct IlinkProtocol {
  // Where a login starts; after it, calls go to the `baseurl` the confirmation names.
  const char* default_base_url = "https://ilinkai.weixin.qq.com";

  // GET: answers `qrcode` (what to poll with) and `qrcode_img_content` (what the QR encodes).
  const char* login_qr_path = "/ilink/bot/get_bot_qrcode?bot_type=3";
  const char* qrcode_field = "qrcode";
  const char* qrcode_content_field = "qrcode_img_content";
  // GET with ?qrcode=: answers `status` and, once confirmed, the link's credentials.
  const char* qr_status_path = "/ilink/bot/get_qrcode_status";
  const char* status_field = "status";
  const char* status_waiting = "wait";
  const char* status_scanned = "scaned";
  const char* status_confirmed = "confirmed";
  const char* status_expired = "expired";
  const char* bot_token_field = "bot_token";
  const char* bot_id_field = "ilink_bot_id";
  const char* base_url_field = "baseurl";
  const char* user_id_field = "ilink_user_id";

  // POST {get_updates_buf}: a long poll answering `msgs` and the next `get_updates_buf`.
  const char* updates_path = "/ilink/bot/getupdates";
  const char* cursor_field = "get_updates_buf";
  const char* messages_field = "msgs";
  // A message: who sent it, the token a reply must carry, what kind of sender, its items.
  const char* from_field = "from_user_id";
  const char* to_field = "to_user_id";
  const char* context_token_field = "context_token";
  const char* message_type_field = "message_type";
  int message_type_user = 1;
  int message_type_bot = 2;
  const char* message_state_field = "message_state";
  int message_state_finished = 2;
  const char* client_id_field = "client_id";
  const char* items_field = "item_list";
  const char* item_type_field = "type";
  int item_type_text = 1;
  const char* text_item_field = "text_item";
  const char* text_field = "text";
  // POST {msg: {to_user_id, context_token, item_list, ...}}.
  const char* send_path = "/ilink/bot/sendmessage";
  const char* send_envelope_field = "msg";
  const char* notify_start_path = "/ilink/bot/msg/notifystart";
  const char* notify_stop_path = "/ilink/bot/msg/notifystop";

  // Headers of every call; the token only once linked; the UIN is base64 of a random
  // unsigned 32-bit number written in decimal, new for each call.
  const char* authorization_type_header = "AuthorizationType: ilink_bot_token";
  const char* authorization_prefix = "Authorization: Bearer ";
  const char* uin_header_prefix = "X-WECHAT-UIN: ";

  // Answers carry an error code in `errcode` (or `ret`); this one means the link expired.
  const char* error_code_field = "errcode";
  const char* return_code_field = "ret";
  const char* error_message_field = "errmsg";
  int link_expired_code = -14;

  std::chrono::seconds call_limit{10};
  // The service holds a getupdates call about 35 s when nothing arrives.
  std::chrono::seconds long_poll_limit{40};
};

inline constexpr IlinkProtocol kIlink{};

}  // namespace quorvell::engine::wechat
