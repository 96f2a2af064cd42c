/*
 * Tests a server in two steps. First comes an unauthenticated request to the health endpoint,
 * whose body may name a version. Then comes an authenticated settings request with the trimmed
 * token. Each failure returns at once with a detail, and to_json turns the result into ordered
 * JSON.
 */
#include "daemon_health/server_test.h"

#include <nlohmann/json.hpp>

#include "daemon_health/http_client.h"
#include "daemon_health/text.h"

namespace quorvell::daemon_health {
namespace {

constexpr std::chrono::seconds kRequestLimit{8};

bool is_success(long status) {
  return status >= 200 && status <= 299;
}

ServerTestResult failed(std::string detail) {
  ServerTestResult result;
  result.detail = std::move(detail);
  return result;
}

std::optional<std::string> version_in(const std::string& body) {
  // With exceptions off, unparsable text yields a discarded value, which is not an object;
  // {"version":3} also gives nullopt, while {"version":"1.4"} gives "1.4".
  const auto parsed = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return std::nullopt;
  const auto version = parsed.find("version");
  if (version == parsed.end() || !version->is_string()) return std::nullopt;
  return version->get<std::string>();
}

}  // namespace

nlohmann::ordered_json to_json(const ServerTestResult& result) {
  nlohmann::ordered_json json;
  json["ok"] = result.ok;
  json["health_ok"] = result.health_ok;
  json["auth_ok"] = result.auth_ok;
  json["version"] = result.version ? nlohmann::ordered_json(*result.version) : nullptr;
  json["detail"] = result.detail;
  return json;
}

ServerTestResult test_server_connection(const std::string& server_url, const std::string& token) {
  const std::string base = normalize_url(server_url);
  // A blank address fails before any request is sent.
  if (base.empty()) return failed("服务器地址不能为空");

  HttpRequest health;
  health.url = base + "/api/v1/health";
  health.time_limit = kRequestLimit;
  // Only the health body is kept, for its version; the settings request below does not ask for its
  // body.
  health.keep_body = true;
  const auto health_response = send_http(health);
  if (!health_response) return failed("无法连接服务器: " + health_response.error());
  if (!is_success(health_response->status)) {
    return failed("健康检查失败: HTTP " + status_with_reason(health_response->status));
  }

  ServerTestResult result;
  result.health_ok = true;
  result.version = version_in(health_response->body);
  const std::string bearer = trim_unicode_whitespace(token);
  // A blank token leaves health_ok true but ok and auth_ok false.
  if (bearer.empty()) {
    result.detail = "服务器可达，但尚未填写鉴权 Token";
    return result;
  }

  HttpRequest settings;
  settings.url = base + "/api/v1/settings";
  settings.headers.push_back("Authorization: Bearer " + bearer);
  settings.time_limit = kRequestLimit;
  const auto settings_response = send_http(settings);
  if (!settings_response) {
    result.detail = "鉴权请求异常: " + settings_response.error();
  } else if (!is_success(settings_response->status)) {
    result.detail = "服务器可达，但 Token 校验失败 (HTTP " +
                    status_with_reason(settings_response->status) + ")";
  } else {
    // The only place ok is set, so ok always equals auth_ok.
    result.ok = result.auth_ok = true;
    result.detail = "服务器连通且 Token 鉴权通过";
  }
  return result;
}

}  // namespace quorvell::daemon_health
