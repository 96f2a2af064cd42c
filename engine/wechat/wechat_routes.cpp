/*
 * Registers the bot's HTTP routes, each a thin lambda over one WeChatLink call. Service failures
 * become 502 ApiErrors in both languages, bad input becomes a bad request, and save failures
 * become internal errors. A successful change answers with link.status(), so the page gets the new
 * state in the same response.
 */
#include "wechat/wechat_routes.hpp"

#include "sections/qr_svg.hpp"

namespace quorvell::engine::wechat {

namespace {

using boost::beast::http::verb;

// Both return 502 with the service's detail appended. refused is for a service that answered and
// declined; login_qr uses unreachable for every other failure kind.
ApiError unreachable(const IlinkFailure& failure) {
  return {502, {"无法连接微信 iLink 服务：" + failure.detail, "Could not reach the WeChat iLink service: " + failure.detail}};
}

ApiError refused(const IlinkFailure& failure) {
  return {502, {"微信 iLink 服务拒绝了请求：" + failure.detail, "The WeChat iLink service refused: " + failure.detail}};
}

ApiResult login_qr(WeChatLink& link) {
  auto qr = link.request_qr();
  if (!qr) return std::unexpected(qr.error().kind == IlinkFailure::Kind::refused ? refused(qr.error()) : unreachable(qr.error()));
  auto svg = qr_svg(qr->image_content);
  // An SVG that cannot be built from the service's QR content is reported as a refusal.
  if (!svg) return std::unexpected(refused({IlinkFailure::Kind::refused, svg.error()}));
  return Reply{200, {{"qrcode", qr->qrcode}, {"qrcode_svg", svg_data_url(*svg)}}};
}

ApiResult login_poll(WeChatLink& link, const ApiRequest& request) {
  const std::string qrcode = request.query_or("qrcode", "");
  if (qrcode.empty()) return std::unexpected(bad_request({"缺少参数 qrcode。", "The qrcode parameter is missing."}));
  auto scan = link.poll(qrcode);
  // poll returns an error only when the service cannot be reached, so every error here is a 502
  // unreachable.
  if (!scan) return std::unexpected(unreachable(scan.error()));
  return Reply{200, {{"scan_status", *scan}, {"bot_status", link.status()}}};
}

ApiResult configure(WeChatLink& link, const ApiRequest& request) {
  auto body = json_object_body(request);
  if (!body) return std::unexpected(body.error());
  std::optional<bool> enabled;
  std::optional<bool> desensitized_push;
  // Only the two boolean fields are accepted. One unknown or non-boolean field rejects the whole
  // body before anything is saved, and an absent field leaves that switch unchanged. An empty
  // object still saves and publishes the unchanged account.
  for (const auto& [name, value] : body->items()) {
    std::optional<bool>* slot = name == "enabled" ? &enabled : name == "desensitized_push" ? &desensitized_push : nullptr;
    if (!slot) return std::unexpected(bad_request({"未知字段 " + name + "。", "Unknown field " + name + "."}));
    if (!value.is_boolean()) {
      return std::unexpected(bad_request({"字段 " + name + " 必须是布尔值。", "Field " + name + " must be a boolean."}));
    }
    *slot = value.get<bool>();
  }
  if (auto saved = link.configure(enabled, desensitized_push); !saved) return std::unexpected(internal_error(saved.error()));
  return Reply{200, link.status()};
}

}  // namespace

void add_wechat_routes(Router& router, WeChatLink& link) {
  router.add(verb::get, "/api/v1/wechat/status", [&link](const ApiRequest&) -> ApiResult { return Reply{200, link.status()}; },
             Pace::quick);
  router.add(verb::post, "/api/v1/wechat/login/qr", [&link](const ApiRequest&) { return login_qr(link); }, Pace::outbound);
  router.add(verb::get, "/api/v1/wechat/login/poll",
             [&link](const ApiRequest& request) { return login_poll(link, request); }, Pace::outbound);
  // No Pace is given here, so the router's default applies.
  router.add(verb::patch, "/api/v1/wechat/config", [&link](const ApiRequest& request) { return configure(link, request); });
  router.add(verb::post, "/api/v1/wechat/test",
             [&link](const ApiRequest& request) -> ApiResult {
               // The test push goes through the same checks as a reminder. An unlinked account, or
               // one without a fresh context token, answers ok false with the reason, still with
               // status 200.
               auto outcome = link.push("Quorvell 测试消息", "微信 ClawBot 推送通道畅通。");
               return Reply{200, {{"ok", outcome.ok}, {"detail", outcome.detail.pick(request.accept_language)}}};
             },
             Pace::outbound);
  router.add(verb::post, "/api/v1/wechat/disconnect",
             [&link](const ApiRequest&) -> ApiResult {
               if (auto done = link.disconnect(); !done) return std::unexpected(internal_error(done.error()));
               return Reply{200, link.status()};
             },
             Pace::outbound);
}

}  // namespace quorvell::engine::wechat
