/*
 * Implements the test-push route. The request body is checked against push_fields, and the message
 * then goes out as a live event, through the injected WeChat function and to Bark. The reply
 * gathers one localized detail per channel. A channel that cannot deliver only changes its detail;
 * the request itself fails only on a bad body or unreadable settings.
 */
#include "sections/test_push.hpp"

#include "api/collection.hpp"
#include "core/localized.hpp"
#include "sections/bark.hpp"
#include "sections/settings.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// The request waits for Bark's answer, so an unreachable service holds it at most this long.
constexpr std::chrono::seconds kBarkTimeLimit{5};

// What a client sends; the standard test message fills in what it leaves out.
const std::vector<Field>& push_fields() {
  // Built once, on first call. Title and body are trimmed, so a title of only spaces arrives empty
  // and is refused in push_message. The body may be up to 1 << 20 = 1,048,576 long, and severity
  // must be one of the three choices.
  static const std::vector<Field> fields = {
      {.name = "title", .nullable = false, .default_value = "Quorvell 测试提醒", .trim = true},
      {.name = "body",
       .default_value =
           "如果你在 Mac 通知中心、桌面 Toast 或 iPhone Bark 看到这条消息，说明通道畅通。",
       .max_length = 1 << 20,
       .trim = true},
      {.name = "severity",
       .nullable = false,
       .default_value = "normal",
       .choices = {"normal", "critical", "silent"}},
  };
  return fields;
}

// Zero reached gets its own wording; otherwise the English text uses the singular only for exactly
// one client.
Localized desktop_detail(std::size_t reached) {
  if (reached == 0) {
    return {"没有已连接的实时客户端，未送达", "No live client is connected; nothing was delivered"};
  }
  const std::string count = std::to_string(reached);
  return {"已发送到 " + count + " 个实时连接",
          "Sent to " + count + (reached == 1 ? " live client" : " live clients")};
}

// With no bark_url in the settings, nothing is sent and the detail says so; otherwise the detail
// is whatever send_bark reports.
Localized bark_detail(const nlohmann::json& settings, const nlohmann::json& message) {
  const std::string bark_url = settings.value("bark_url", "");
  if (bark_url.empty()) {
    return {"未设置 Bark 推送地址，未发送", "No Bark push URL is set; not sent"};
  }
  return send_bark(bark_url, {message["title"], message["body"], message["severity"]},
                   kBarkTimeLimit)
      .detail;
}

// The message to send: the body checked against push_fields(), or a 400 naming the field.
std::expected<nlohmann::json, ApiError> push_message(const ApiRequest& request) {
  auto body = json_object_body(request);
  if (!body) return std::unexpected(body.error());
  // validate_new_record fills in the defaults and rejects values outside a field's rules with its
  // own error.
  auto message = validate_new_record(push_fields(), *body);
  if (!message) return std::unexpected(message.error());
  // title is not nullable, but an empty string passes the field rules, so it is refused here.
  if ((*message)["title"] == "") {
    return std::unexpected(
        bad_request({"字段 title 不能为空。", "Field title must not be empty."}));
  }
  // A body sent as null is a notification without a body.
  if ((*message)["body"].is_null()) (*message)["body"] = "";
  return message;
}

}  // namespace

void add_test_push_route(Router& router, Database& db, PublishEvent publish,
                         LiveClientCount live_clients, WeChatPush wechat) {
  router.add(verb::post, "/api/v1/reminders/test-push",
             [&db, publish, live_clients, wechat](const ApiRequest& request) -> ApiResult {
               auto message = push_message(request);
               if (!message) return std::unexpected(message.error());
               auto settings = load_settings(db);
               if (!settings) return std::unexpected(internal_error(settings.error()));

               // Live clients are counted before publishing, so the desktop detail reports the
               // sockets open at that moment.
               const std::size_t reached = live_clients();
               // Only title and body go into the live event; severity reaches Bark alone.
               publish("notification.dispatch",
                       {{"title", (*message)["title"]}, {"body", (*message)["body"]}});
               auto channel = [&request](const Localized& detail) {
                 return nlohmann::json{{"detail", detail.pick(request.accept_language)}};
               };
               // The channels are called left to right while the reply is built, so WeChat and
               // then Bark each hold the request until they answer.
               return Reply{200,
                            {{"channels",
                              {{"desktop_ws", channel(desktop_detail(reached))},
                               {"wechat", channel(wechat((*message)["title"], (*message)["body"]))},
                               {"bark", channel(bark_detail(*settings, *message))}}}}};
             });
}

}  // namespace quorvell::engine
