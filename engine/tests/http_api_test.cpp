// The engine's HTTP surface over real loopback sockets: token check, CORS, errors, limits.
#include <gtest/gtest.h>

#include <fstream>

#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;

TEST(HttpApi, HealthIsOpenAndDescribesTheEngine) {
  RunningEngine engine;
  auto health = http_request(engine.port(), verb::get, "/api/v1/health");
  ASSERT_EQ(health.status, 200u);
  auto record = health.json();
  EXPECT_EQ(record["status"], "ok");
  EXPECT_EQ(record["version"], QUORVELL_VERSION);
  EXPECT_EQ(record["sqlite_status"], "ok");
  EXPECT_TRUE(record["obsidian_app_installed"].is_boolean());
  EXPECT_TRUE(record["obsidian_doc_count"].is_number_integer());
  EXPECT_TRUE(record["last_backup_at"].is_null());
}

TEST(HttpApi, TokenIsRequiredInHeaderOrQuery) {
  RunningEngine engine;
  struct Case {
    std::string name;
    std::string target;
    std::map<std::string, std::string> headers;
    unsigned status;
  };
  const std::string wrong = "qv_" + std::string(43, 'x');
  const std::vector<Case> cases = {
      {"no token", "/api/v1/settings", {}, 401},
      {"wrong header", "/api/v1/settings", {{"Authorization", "Bearer " + wrong}}, 401},
      {"token without Bearer", "/api/v1/settings", {{"Authorization", engine.token()}}, 401},
      {"token prefix only", "/api/v1/settings", {{"Authorization", "Bearer " + engine.token().substr(0, 10)}}, 401},
      {"wrong query", "/api/v1/settings?token=" + wrong, {}, 401},
      {"header", "/api/v1/settings", {{"Authorization", "Bearer " + engine.token()}}, 200},
      {"query", "/api/v1/settings?token=" + engine.token(), {}, 200},
      {"unknown route still needs token", "/api/v1/nothing-here", {}, 401},
      {"unknown route with token", "/api/v1/nothing-here?token=" + engine.token(), {}, 404},
  };
  for (const auto& c : cases) {
    auto result = http_request(engine.port(), verb::get, c.target, "", c.headers);
    EXPECT_EQ(result.status, c.status) << c.name;
    if (c.status != 200) {
      EXPECT_TRUE(result.json()["detail"].is_string()) << c.name;
    }
  }
}

TEST(HttpApi, CorsPreflightAllowsTheShellOrigin) {
  RunningEngine engine;
  auto preflight = http_request(engine.port(), verb::options, "/api/v1/inbox", "",
                                {{"Origin", "quorvell://localhost"},
                                 {"Access-Control-Request-Method", "PATCH"},
                                 {"Access-Control-Request-Headers", "authorization, content-type"}});
  EXPECT_EQ(preflight.status, 204u);
  EXPECT_EQ(preflight.header("Access-Control-Allow-Origin"), "*");
  for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
    EXPECT_NE(preflight.header("Access-Control-Allow-Methods").find(method), std::string::npos) << method;
  }
  for (const char* header : {"Authorization", "Content-Type"}) {
    EXPECT_NE(preflight.header("Access-Control-Allow-Headers").find(header), std::string::npos) << header;
  }
  auto answer = engine.call(verb::get, "/api/v1/settings", "", {{"Origin", "quorvell://localhost"}});
  EXPECT_EQ(answer.header("Access-Control-Allow-Origin"), "*");
  auto refused = http_request(engine.port(), verb::get, "/api/v1/settings", "", {{"Origin", "http://x.test"}});
  EXPECT_EQ(refused.status, 401u);
  EXPECT_EQ(refused.header("Access-Control-Allow-Origin"), "*") << "the page must be able to read the 401";
}

TEST(HttpApi, BadBodiesAreRefusedNamingTheField) {
  RunningEngine engine;
  expect_refused(engine, verb::post, "/api/v1/inbox",
                 {
                     {"{\"raw_content\": ", "JSON"},
                     {"[1, 2]", "JSON object"},
                     {R"({"raw_content": 42})", "raw_content"},
                     {R"({"raw_content": "   "})", "raw_content"},
                     {R"({"source": "desktop_quick"})", "raw_content"},
                     {R"({"raw_content": "x", "status": "done"})", "status"},
                     {R"({"raw_content": "x", "source": false})", "source"},
                 });
  auto chinese = engine.call(verb::post, "/api/v1/inbox", R"({"raw_content": 42})",
                             {{"Accept-Language", "zh-CN"}});
  EXPECT_EQ(chinese.json()["detail"], "字段 raw_content 必须是文本。");
  auto listed = engine.call(verb::get, "/api/v1/inbox?status=all");
  EXPECT_EQ(listed.json().size(), 0u) << "no refused body may leave a record behind";
}

TEST(HttpApi, OversizedBodyIsRefusedWith413) {
  RunningEngine engine;
  std::string huge = R"({"raw_content": ")" + std::string(3u << 20, 'a') + "\"}";
  auto result = engine.call(verb::post, "/api/v1/inbox", huge);
  EXPECT_EQ(result.status, 413u);
  EXPECT_TRUE(result.json()["detail"].is_string());
  EXPECT_EQ(http_request(engine.port(), verb::get, "/api/v1/health").status, 200u);
}

TEST(HttpApi, UnknownRoutesAndMethods) {
  RunningEngine engine;
  EXPECT_EQ(engine.call(verb::get, "/api/v1/inbox/01nothing").status, 404u);
  EXPECT_EQ(engine.call(verb::put, "/api/v1/inbox").status, 405u);
  EXPECT_EQ(engine.call(verb::delete_, "/api/v1/inbox/01nothing").status, 404u);
  EXPECT_EQ(engine.call(verb::get, "/api/v1/in%zzbox").status, 400u);
}

}  // namespace
}  // namespace quorvell::engine::testing
