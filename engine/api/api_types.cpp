/*
 * Builds the failure replies the handlers share and reads request bodies as JSON.
 */
#include "api/api_types.hpp"

#include "core/log.hpp"

namespace quorvell::engine {

ApiError internal_error(const std::string& cause) {
  log_line("internal error: " + cause);
  // The cause stays in the log; the client only ever reads this fixed sentence.
  return {500, {"引擎内部错误，请稍后重试。", "The engine hit an internal error; please try again."}};
}

std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::expected<nlohmann::json, ApiError> json_object_body(const ApiRequest& request) {
  // A body of only spaces, tabs and line breaks counts as absent.
  if (request.body.find_first_not_of(" \t\r\n") == std::string::npos) {
    return nlohmann::json::object();
  }
  // Parsing without exceptions marks bad JSON as discarded instead of throwing.
  auto body = nlohmann::json::parse(request.body, nullptr, false);
  if (body.is_discarded()) {
    return std::unexpected(bad_request({"请求内容不是有效的 JSON。", "The request body is not valid JSON."}));
  }
  if (!body.is_object()) {
    return std::unexpected(bad_request({"请求内容必须是 JSON 对象。", "The request body must be a JSON object."}));
  }
  return body;
}

}  // namespace quorvell::engine
