/*
 * Tests test_server_connection against LoopbackHttpServer instances whose health and settings
 * endpoints reply as each case sets. The cases cover status codes, version parsing, token
 * trimming, header injection, empty and unreachable addresses, and an endpoint that never answers.
 * The requests the server recorded show which call carried the token. The final test checks the
 * key order and null handling of to_json.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "daemon_health/server_test.h"
#include "loopback_http_server.h"

namespace quorvell::daemon_health {
namespace {

using testing::LoopbackHttpServer;
using testing::ReceivedRequest;
using testing::Reply;

// A server whose health and settings endpoints answer as given.
LoopbackHttpServer server_answering(Reply health, Reply settings) {
  // The handler tells requests apart only by path: any path other than the health one gets the
  // settings reply. Both replies are captured by copy, so the handler keeps them for the server's
  // whole life.
  return LoopbackHttpServer([=](const ReceivedRequest& request) {
    return request.path == "/api/v1/health" ? health : settings;
  });
}

ServerTestResult expected(bool health_ok, bool auth_ok, std::optional<std::string> version,
                          std::string detail) {
  // The first field, the overall ok, is set from auth_ok, so a result is ok exactly when the token
  // was accepted. The to_json test confirms the field order: ok, health_ok, auth_ok, version,
  // detail.
  return ServerTestResult{auth_ok, health_ok, auth_ok, std::move(version), std::move(detail)};
}

TEST(ServerTest, ReportsEachOutcomeOfHealthAndTokenChecks) {
  // Each case's comments follow from its result. A failed health check reports no version even
  // when the body holds one. A numeric version or a body that is not JSON still passes, with no
  // version. A token made only of white space, U+3000 included, fails without a usable token. A
  // token holding CR LF is refused as a broken header.
  const struct {
    const char* name;
    Reply health;
    Reply settings;
    std::string token;
    ServerTestResult result;
  } cases[] = {
      {"accepted",
       {200, R"({"version":"2.1.0"})"},
       {200, "{}"},
       " qv_ok ",
       expected(true, true, "2.1.0", "服务器连通且 Token 鉴权通过")},
      {"health unavailable",
       {503, R"({"version":"2.1.0"})"},
       {200, "{}"},
       "qv_ok",
       expected(false, false, std::nullopt, "健康检查失败: HTTP 503 Service Unavailable")},
      {"token refused",
       {200, R"({"version":"2"})"},
       {401, ""},
       "qv_bad",
       expected(true, false, "2", "服务器可达，但 Token 校验失败 (HTTP 401 Unauthorized)")},
      {"unusual status",
       {200, ""},
       {599, ""},
       "qv_bad",
       expected(true, false, std::nullopt,
                "服务器可达，但 Token 校验失败 (HTTP 599 Network Connect Timeout Error)")},
      {"token of spaces",
       {204, ""},
       {200, ""},
       " \u3000 ",
       expected(true, false, std::nullopt, "服务器可达，但尚未填写鉴权 Token")},
      {"numeric version",
       {200, R"({"version":3})"},
       {200, ""},
       "t",
       expected(true, true, std::nullopt, "服务器连通且 Token 鉴权通过")},
      {"body not JSON",
       {200, "up"},
       {200, ""},
       "t",
       expected(true, true, std::nullopt, "服务器连通且 Token 鉴权通过")},
      {"token breaking the header",
       {200, ""},
       {200, ""},
       "qv\r\nX-Other: 1",
       expected(true, false, std::nullopt, "鉴权请求异常: a request header holds a line break")},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh server. Its URL is padded with spaces and a trailing "// ", which
    // trimming and slash stripping must reduce back to base_url.
    const auto server = server_answering(c.health, c.settings);
    EXPECT_EQ(test_server_connection("  " + server.base_url() + "// ", c.token), c.result)
        << c.name;
  }
}

TEST(ServerTest, SendsTheTrimmedTokenAsBearerOnlyToTheSettingsRequest) {
  const auto server = server_answering({200, ""}, {200, ""});
  // The tab and newline around the token must be trimmed before it is sent.
  ASSERT_TRUE(test_server_connection(server.base_url(), "\tqv_secret \n").ok);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/api/v1/health");
  // Only the settings request may carry the token: the health check goes out with no authorization
  // header.
  EXPECT_FALSE(requests[0].headers.contains("authorization"));
  EXPECT_EQ(requests[1].path, "/api/v1/settings");
  EXPECT_EQ(requests[1].headers.at("authorization"), "Bearer qv_secret");
}

TEST(ServerTest, RefusesAnEmptyAddressAndReportsAnUnreachableOne) {
  // Each of these normalises to an empty string: spaces are trimmed and a run of slashes is
  // stripped to nothing.
  for (const char* empty : {"", "  ", "///"}) {
    EXPECT_EQ(test_server_connection(empty, "t"),
              expected(false, false, std::nullopt, "服务器地址不能为空"));
  }
  // Nothing listens on this port, so the connection is refused and the detail must name the port.
  const auto port = testing::free_loopback_port();
  const auto refused = test_server_connection("http://127.0.0.1:" + std::to_string(port), "t");
  EXPECT_FALSE(refused.health_ok);
  EXPECT_EQ(refused.detail.rfind("无法连接服务器: ", 0), 0u) << refused.detail;
  EXPECT_NE(refused.detail.find(std::to_string(port)), std::string::npos) << refused.detail;
}

TEST(ServerTest, ASilentSettingsEndpointTimesOutWithoutLeakingTheToken) {
  // The silent reply keeps the settings connection open without an answer, so only the client's
  // timeout can end the call. The error text must not echo the token.
  const auto server = server_answering({200, R"({"version":"9"})"}, {200, "", /*silent=*/true});
  const auto result = test_server_connection(server.base_url(), "qv_hidden");
  EXPECT_TRUE(result.health_ok);
  EXPECT_FALSE(result.auth_ok);
  EXPECT_EQ(result.version, "9");
  EXPECT_EQ(result.detail.rfind("鉴权请求异常: ", 0), 0u) << result.detail;
  EXPECT_NE(result.detail.find("timed out"), std::string::npos) << result.detail;
  EXPECT_EQ(result.detail.find("qv_hidden"), std::string::npos);
}

TEST(ServerTest, SerialisesFieldsInOrderWithNullVersion) {
  // An absent version serialises as null rather than being dropped, and the keys keep their
  // declared order.
  EXPECT_EQ(to_json(expected(true, false, std::nullopt, "d")).dump(),
            R"({"ok":false,"health_ok":true,"auth_ok":false,"version":null,"detail":"d"})");
  EXPECT_EQ(to_json(expected(true, true, "1", "d")).dump(),
            R"({"ok":true,"health_ok":true,"auth_ok":true,"version":"1","detail":"d"})");
}

}  // namespace
}  // namespace quorvell::daemon_health
