/*
 * Makes the iLink bot protocol's HTTP calls and turns their JSON answers into the engine's types.
 * Each call goes through call_json with headers from headers_for() and a URL from address().
 * read_answer() then folds transport errors, non-2xx statuses, non-object bodies and nonzero error
 * codes into an IlinkFailure before the callers pick out fields. Field reads fall back to 0 or an
 * empty string, so a missing or mistyped field never throws. The functions keep no state; the
 * caller carries the endpoint, the cursor and the cancel flag between calls.
 */
#include "wechat/ilink_client.hpp"

#include <nlohmann/json.hpp>

#include "api/api_types.hpp"
#include "core/base64.hpp"
#include "core/random_bytes.hpp"
#include "core/utf8.hpp"
#include "net/http_post.hpp"
#include "web/url.hpp"
#include "wechat/ilink_protocol.hpp"

namespace quorvell::engine::wechat {

namespace {

// Updates may carry many messages; other answers are small.
constexpr std::size_t kUpdatesAnswerLimit = 4u << 20;
// The longest part of the service's error message copied into a failure's detail.
constexpr std::size_t kReasonLength = 200;

std::uint32_t random_number() {
  std::uint32_t number = 0;
  // Packs the random bytes into one number, most significant byte first.
  if (auto bytes = random_bytes(sizeof number)) {
    for (std::uint8_t byte : *bytes) number = (number << 8) | byte;
  }
  return number;
}

std::vector<std::string> headers_for(const IlinkEndpoint& endpoint) {
  std::vector<std::string> headers = {kIlink.authorization_type_header,
                                      kIlink.uin_header_prefix + base64_encode(std::to_string(random_number()))};
  // Until a link is confirmed the endpoint has no token, and the call goes out without
  // Authorization.
  if (!endpoint.bot_token.empty()) headers.push_back(kIlink.authorization_prefix + endpoint.bot_token);
  return headers;
}

std::string address(const IlinkEndpoint& endpoint, const std::string& path) {
  std::string base = endpoint.base_url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + path;
}

long code_in(const nlohmann::json& answer, const char* field) {
  auto found = answer.find(field);
  // A missing or non-integer code reads as 0, which read_answer() treats as success.
  return found != answer.end() && found->is_number_integer() ? found->get<long>() : 0;
}

std::string text_in(const nlohmann::json& object, const char* field) {
  auto found = object.find(field);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The answer's JSON object, or what was wrong with it.
IlinkResult<nlohmann::json> read_answer(const std::expected<HttpPostAnswer, HttpCallError>& answer) {
  if (!answer) {
    return std::unexpected(IlinkFailure{
        answer.error().timed_out ? IlinkFailure::Kind::timed_out : IlinkFailure::Kind::unreachable,
        answer.error().text});
  }
  // Any status outside 2xx is refused before the body is looked at, and its detail names only the
  // status.
  if (answer->status < 200 || answer->status >= 300) {
    return std::unexpected(IlinkFailure{IlinkFailure::Kind::refused, "HTTP " + std::to_string(answer->status)});
  }
  // Parsing without exceptions yields a discarded value on bad JSON, which then fails the object
  // check.
  auto json = nlohmann::json::parse(answer->body, nullptr, false);
  if (!json.is_object()) {
    return std::unexpected(IlinkFailure{IlinkFailure::Kind::refused, "the answer is not a JSON object"});
  }
  // errcode is checked before ret, and the first nonzero code decides. {"errcode":0,"ret":-14} is
  // expired, and {"ret":5,"errmsg":"busy"} is refused as "errcode 5 busy".
  for (const char* field : {kIlink.error_code_field, kIlink.return_code_field}) {
    const long code = code_in(json, field);
    if (code == kIlink.link_expired_code) {
      return std::unexpected(IlinkFailure{IlinkFailure::Kind::expired, "errcode " + std::to_string(code)});
    }
    if (code != 0) {
      std::string reason = "errcode " + std::to_string(code);
      if (auto message = text_in(json, kIlink.error_message_field); !message.empty())
        reason.append(" ").append(utf8_prefix(message, kReasonLength));
      return std::unexpected(IlinkFailure{IlinkFailure::Kind::refused, reason});
    }
  }
  return json;
}

IlinkResult<nlohmann::json> get(const IlinkEndpoint& endpoint, const std::string& path,
                                std::chrono::milliseconds time_limit) {
  return read_answer(call_json({.method = JsonCall::Method::get,
                                .url = address(endpoint, path),
                                .headers = headers_for(endpoint),
                                .time_limit = time_limit}));
}

IlinkResult<nlohmann::json> post(const IlinkEndpoint& endpoint, const std::string& path, const nlohmann::json& body) {
  return read_answer(call_json({.method = JsonCall::Method::post,
                                .url = address(endpoint, path),
                                .json = json_text(body),
                                .headers = headers_for(endpoint),
                                .time_limit = kIlink.call_limit}));
}

InboundMessage inbound_message(const nlohmann::json& message) {
  InboundMessage inbound{.from_user_id = text_in(message, kIlink.from_field),
                         .context_token = text_in(message, kIlink.context_token_field),
                         .from_user = code_in(message, kIlink.message_type_field) != kIlink.message_type_bot};
  auto items = message.find(kIlink.items_field);
  if (items == message.end() || !items->is_array()) return inbound;
  for (const auto& item : *items) {
    // Non-text items are skipped, so a message with none leaves text empty.
    if (!item.is_object() || code_in(item, kIlink.item_type_field) != kIlink.item_type_text) continue;
    auto text_item = item.find(kIlink.text_item_field);
    if (text_item == item.end() || !text_item->is_object()) continue;
    // Text items after the first are joined on a line break.
    if (!inbound.text.empty()) inbound.text += '\n';
    inbound.text += text_in(*text_item, kIlink.text_field);
  }
  return inbound;
}

std::string random_client_id() {
  // Each sent message gets a fresh id: the prefix followed by two random numbers in decimal.
  return "quorvell-" + std::to_string(random_number()) + "-" + std::to_string(random_number());
}

}  // namespace

IlinkResult<LoginQr> request_login_qr(const IlinkEndpoint& endpoint) {
  auto answer = get(endpoint, kIlink.login_qr_path, kIlink.call_limit);
  if (!answer) return std::unexpected(answer.error());
  LoginQr qr{text_in(*answer, kIlink.qrcode_field), text_in(*answer, kIlink.qrcode_content_field)};
  // A 2xx answer lacking either field is refused, since the caller could neither poll nor show the
  // QR.
  if (qr.qrcode.empty() || qr.image_content.empty()) {
    return std::unexpected(IlinkFailure{IlinkFailure::Kind::refused, "the answer holds no QR code"});
  }
  return qr;
}

IlinkResult<QrState> read_qr_state(const IlinkEndpoint& endpoint, const std::string& qrcode,
                                   std::chrono::milliseconds time_limit) {
  // The qrcode is percent-encoded so that it stays one query value whatever characters it holds.
  auto answer = get(endpoint, std::string(kIlink.qr_status_path) + "?qrcode=" + percent_encode(qrcode), time_limit);
  if (!answer) return std::unexpected(answer.error());
  // Missing fields become empty strings, and the caller decides by status.
  return QrState{.status = text_in(*answer, kIlink.status_field),
                 .bot_token = text_in(*answer, kIlink.bot_token_field),
                 .bot_id = text_in(*answer, kIlink.bot_id_field),
                 .base_url = text_in(*answer, kIlink.base_url_field),
                 .user_id = text_in(*answer, kIlink.user_id_field)};
}

IlinkResult<Updates> get_updates(const IlinkEndpoint& endpoint, const std::string& cursor,
                                 const std::atomic<bool>& cancelled) {
  // Calls call_json directly rather than post() so that it can pass the larger answer limit, the
  // long-poll time limit and the cancel flag.
  auto answer = read_answer(call_json({.method = JsonCall::Method::post,
                                       .url = address(endpoint, kIlink.updates_path),
                                       .json = json_text({{kIlink.cursor_field, cursor}}),
                                       .headers = headers_for(endpoint),
                                       .time_limit = kIlink.long_poll_limit,
                                       .answer_limit = kUpdatesAnswerLimit,
                                       .cancelled = &cancelled}));
  if (!answer) return std::unexpected(answer.error());
  // An answer without a cursor gives an empty one, and entries of msgs that are not objects are
  // dropped.
  Updates updates{.cursor = text_in(*answer, kIlink.cursor_field)};
  auto messages = answer->find(kIlink.messages_field);
  if (messages != answer->end() && messages->is_array()) {
    for (const auto& message : *messages) {
      if (message.is_object()) updates.messages.push_back(inbound_message(message));
    }
  }
  return updates;
}

IlinkResult<void> send_text(const IlinkEndpoint& endpoint, const std::string& to_user_id,
                            const std::string& context_token, const std::string& text) {
  const nlohmann::json item = {{kIlink.item_type_field, kIlink.item_type_text},
                               {kIlink.text_item_field, {{kIlink.text_field, text}}}};
  // The outgoing message names no sender, marks itself as the bot's and finished, and carries back
  // the user's context token.
  const nlohmann::json message = {{kIlink.from_field, ""},
                                  {kIlink.to_field, to_user_id},
                                  {kIlink.client_id_field, random_client_id()},
                                  {kIlink.message_type_field, kIlink.message_type_bot},
                                  {kIlink.message_state_field, kIlink.message_state_finished},
                                  {kIlink.context_token_field, context_token},
                                  {kIlink.items_field, nlohmann::json::array({item})}};
  // The message goes inside a msg envelope; only success matters, and the answer's fields are
  // ignored.
  auto answer = post(endpoint, kIlink.send_path, {{kIlink.send_envelope_field, message}});
  if (!answer) return std::unexpected(answer.error());
  return {};
}

IlinkResult<void> notify_presence(const IlinkEndpoint& endpoint, bool start) {
  // Both paths take an empty JSON object as their body.
  auto answer = post(endpoint, start ? kIlink.notify_start_path : kIlink.notify_stop_path, nlohmann::json::object());
  if (!answer) return std::unexpected(answer.error());
  return {};
}

}  // namespace quorvell::engine::wechat
