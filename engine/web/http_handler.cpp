/*
 * Turns Beast HTTP requests into responses. handle answers CORS preflights directly and parses the
 * target. It sends "/api/" paths through the token check and router_, and serves every other path
 * from files_, for GET and HEAD only. Replies become JSON bodies, or an event-stream head plus the
 * router's events. Errors are JSON {"detail"} in the language picked from Accept-Language. pace_of
 * classifies requests the same way, so preflights, bad targets and page requests all count as
 * quick.
 */
#include "web/http_handler.hpp"

#include <boost/beast/http/field.hpp>
#include <boost/beast/version.hpp>

#include "core/token.hpp"

namespace quorvell::engine {

namespace http = boost::beast::http;

namespace {

constexpr const char* kAllowedMethods = "GET, POST, PUT, PATCH, DELETE, OPTIONS";
constexpr const char* kAllowedHeaders = "Authorization, Content-Type";

HttpResponse empty_response(const HttpRequest& request, http::status status) {
  // Each response echoes the request's HTTP version and keep-alive choice.
  HttpResponse response{status, request.version()};
  response.set(http::field::server, "quorvell-daemon");
  response.keep_alive(request.keep_alive());
  return response;
}

HttpResponse json_response(const HttpRequest& request, const Reply& reply) {
  HttpResponse response = empty_response(request, static_cast<http::status>(reply.status));
  // A 204 gets no content type or body. prepare_payload still runs, so the length framing is set.
  if (reply.status != 204) {
    response.set(http::field::content_type, "application/json");
    // body_text, when present, is sent as it is instead of serializing body.
    response.body() = reply.body_text ? *reply.body_text : json_text(reply.body);
  }
  response.prepare_payload();
  return response;
}

// Browsers send Origin on cross-origin requests; the page in the desktop shell comes from
// quorvell://localhost and a phone's browser from the engine itself. The token travels in a
// header or parameter, never a cookie, so any origin may read what its token opens.
void add_cors(const HttpRequest& request, HttpResponse& response) {
  // Only requests that carry an Origin header get CORS headers.
  if (request.find(http::field::origin) == request.end()) return;
  response.set(http::field::access_control_allow_origin, "*");
  // Vary: Origin, because the response differs by whether Origin was sent.
  response.set(http::field::vary, "Origin");
}

HttpResponse preflight(const HttpRequest& request) {
  HttpResponse response = empty_response(request, http::status::no_content);
  response.set(http::field::access_control_allow_origin, "*");
  response.set(http::field::access_control_allow_methods, kAllowedMethods);
  response.set(http::field::access_control_allow_headers, kAllowedHeaders);
  // Lets the browser reuse this preflight answer for 600 seconds.
  response.set(http::field::access_control_max_age, "600");
  response.prepare_payload();
  return response;
}

// The head of an event stream: sent chunked, never cached, and the connection closes after it.
HttpResponse event_stream_head(const HttpRequest& request) {
  HttpResponse response = empty_response(request, http::status::ok);
  response.set(http::field::content_type, "text/event-stream; charset=utf-8");
  response.set(http::field::cache_control, "no-cache");
  // The stream's length is unknown, so it is sent chunked and the connection closes when it ends.
  response.keep_alive(false);
  response.chunked(true);
  add_cors(request, response);
  return response;
}

}  // namespace

std::uint64_t body_limit_for(std::string_view content_type) {
  // The limit depends only on the content type. "multipart/form-data; boundary=x" gets
  // kUploadBodyLimit; JSON and every other type get kJsonBodyLimit.
  return content_type.starts_with("multipart/form-data") ? kUploadBodyLimit : kJsonBodyLimit;
}

HttpResponse error_response(const HttpRequest& request, unsigned status, const Localized& message) {
  auto language = request[http::field::accept_language];
  auto response = json_response(
      request, Reply{status, {{"detail", message.pick({language.data(), language.size()})}}});
  add_cors(request, response);
  return response;
}

bool HttpHandler::token_accepted(const HttpRequest& request, const Target& target) const {
  auto authorization = request[http::field::authorization];
  constexpr std::string_view bearer = "Bearer ";
  // Requires the exact, case-sensitive "Bearer " followed by at least one character. A bare
  // "Bearer " falls through to the query parameter.
  if (authorization.size() > bearer.size() &&
      std::string_view(authorization.data(), bearer.size()) == bearer) {
    std::string_view presented(authorization.data() + bearer.size(), authorization.size() - bearer.size());
    if (token_matches(presented, token_)) return true;
  }
  // When the header is missing or does not match, a "token" query parameter is tried instead.
  auto parameter = target.query.find("token");
  return parameter != target.query.end() && token_matches(parameter->second, token_);
}

HttpAnswer HttpHandler::handle(const HttpRequest& request) const {
  // OPTIONS is answered for any path, before the target is parsed or any token is checked.
  if (request.method() == http::verb::options) return {preflight(request)};
  auto target = parse_target({request.target().data(), request.target().size()});
  if (!target) return {error_response(request, 400, {"请求地址无效。", "The request address is malformed."})};
  if (target->path.starts_with("/api/")) return handle_api(request, std::move(*target));
  return {handle_page(request, *target)};
}

Pace HttpHandler::pace_of(const HttpRequest& request) const {
  if (request.method() == http::verb::options) return Pace::quick;
  auto target = parse_target({request.target().data(), request.target().size()});
  if (!target || !target->path.starts_with("/api/")) return Pace::quick;
  return router_.pace_of(request.method(), target->path);
}

HttpAnswer HttpHandler::handle_api(const HttpRequest& request, Target target) const {
  // Only the health path is served without a token.
  if (target.path != "/api/v1/health" && !token_accepted(request, target)) {
    return {error_response(request, 401, {"缺少或无效的访问令牌。", "Missing or invalid access token."})};
  }
  ApiRequest api;
  api.method = request.method();
  api.path = std::move(target.path);
  api.query = std::move(target.query);
  api.body = request.body();
  api.content_type = std::string(request[http::field::content_type]);
  api.accept_language = std::string(request[http::field::accept_language]);
  auto result = router_.dispatch(std::move(api));
  if (!result) return {error_response(request, result.error().status, result.error().message)};
  // A result with events is streamed: the head goes out now and the events follow on the same
  // connection.
  if (result->events) return {event_stream_head(request), std::move(result->events)};
  auto response = json_response(request, *result);
  add_cors(request, response);
  return {response};
}

HttpResponse HttpHandler::handle_page(const HttpRequest& request, const Target& target) const {
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    return error_response(request, 405, {"该地址不支持此请求方法。", "This method is not allowed here."});
  }
  auto file = files_.find(target.path);
  if (!file) return error_response(request, 404, {"未找到该页面文件。", "No such page file."});
  HttpResponse response = empty_response(request, http::status::ok);
  response.set(http::field::content_type, file->content_type);
  response.set(http::field::cache_control, file->cache_control);
  response.body() = std::move(file->content);
  response.prepare_payload();
  // For HEAD, prepare_payload ran on the full body, so Content-Length matches GET. The body is
  // cleared only afterwards.
  if (request.method() == http::verb::head) response.body().clear();
  add_cors(request, response);
  return response;
}

}  // namespace quorvell::engine
