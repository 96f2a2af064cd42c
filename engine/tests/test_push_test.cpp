// The test push: a notification through every channel, each channel's own answer.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "event_socket.hpp"
#include "fake_http_server.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using namespace std::chrono_literals;

// English is the default so that detail strings can be compared with fixed English text.
const std::map<std::string, std::string> kEnglish = {{"Accept-Language", "en-US"}};

// Goes through RunningEngine::call, which adds the bearer token and, since the dumped body is
// never empty, a JSON Content-Type.
HttpResult push(const RunningEngine& engine, const nlohmann::json& message,
                std::map<std::string, std::string> headers = kEnglish) {
  return engine.call(verb::post, "/api/v1/reminders/test-push", message.dump(), std::move(headers));
}

// Reads the detail text that one channel reported in the reply.
std::string detail_of(const HttpResult& answer, const std::string& channel) {
  return answer.json()["channels"][channel]["detail"];
}

// Sockets join the audience just after their handshake: pushes are repeated until the engine
// says it reached `count` clients. For a single socket the pushes before reached nobody, so
// that last push is its first event; sockets that joined at different moments need skip_to.
void push_until_reached(const RunningEngine& engine, std::size_t count,
                        const nlohmann::json& message) {
  // Count 1 gives "Sent to 1 live client", and count 2 gives "Sent to 2 live clients".
  const std::string reached =
      "Sent to " + std::to_string(count) + (count == 1 ? " live client" : " live clients");
  // At most 100 attempts 20 ms apart, so about two seconds of sleeping before the test fails.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto answer = push(engine, message);
    ASSERT_EQ(answer.status, 200u) << answer.body;
    if (detail_of(answer, "desktop_ws") == reached) return;
    std::this_thread::sleep_for(20ms);
  }
  FAIL() << "the sockets never joined";
}

// A timeout becomes an {"error": ...} object instead of an exception, so comparisons fail with a
// readable message.
nlohmann::json next_event(EventSocket& socket) {
  auto [message, ec] = socket.next(5s);
  if (!message) return {{"error", ec.message()}};
  return nlohmann::json::parse(*message);
}

// Sockets that joined one after the other may each have received a different number of the
// pushes that waited for them: this reads past those to the push titled `title`.
void skip_to(EventSocket& socket, const std::string& title) {
  // Reads at most 100 events, and each read waits at most 5 seconds.
  for (int event = 0; event < 100; ++event) {
    const auto received = next_event(socket);
    ASSERT_FALSE(received.contains("error")) << received;
    if (received["payload"]["title"] == title) return;
  }
  FAIL() << "no push titled " << title;
}

// Nothing is connected here: no socket, no WeChat link and no Bark URL. Each of the three channels
// still reports why nothing went out.
TEST(TestPush, ReportsEveryChannelWhenNoClientListens) {
  RunningEngine engine;
  auto answer = push(engine, {{"title", "Hello"}});
  ASSERT_EQ(answer.status, 200u) << answer.body;
  EXPECT_EQ(answer.json(),
            (nlohmann::json{{"channels",
                             {{"desktop_ws",
                               {{"detail", "No live client is connected; nothing was delivered"}}},
                              {"wechat", {{"detail", "WeChat ClawBot is not connected; not sent"}}},
                              {"bark", {{"detail", "No Bark push URL is set; not sent"}}}}}}));
  // An empty object is a valid body, and Accept-Language zh-CN switches the detail text to
  // Chinese.
  auto chinese = push(engine, nlohmann::json::object(), {{"Accept-Language", "zh-CN"}});
  EXPECT_EQ(detail_of(chinese, "bark"), "未设置 Bark 推送地址，未发送");
}

// The two sockets identify themselves as web and desktop. Once both have joined, the "ready" push
// serves as a common starting point, so each socket's next event is the next push.
TEST(TestPush, EverySocketReceivesTheNotification) {
  RunningEngine engine;
  EventSocket web(engine.port(), "/api/v1/ws?token=" + engine.token() + "&client=web");
  EventSocket desktop(engine.port(), "/api/v1/ws?token=" + engine.token() + "&client=desktop");
  push_until_reached(engine, 2, {{"title", "joining"}});
  push(engine, {{"title", "ready"}});
  for (EventSocket* socket : {&web, &desktop}) skip_to(*socket, "ready");

  // The empty body sends the standard test message.
  push(engine, nlohmann::json::object());
  const nlohmann::json standard = {
      {"event", "notification.dispatch"},
      {"payload",
       {{"title", "Quorvell 测试提醒"},
        {"body",
         "如果你在 Mac 通知中心、桌面 Toast 或 iPhone Bark 看到这条消息，说明通道畅通。"}}}};
  for (EventSocket* socket : {&web, &desktop}) EXPECT_EQ(next_event(*socket), standard);

  // Title and body are trimmed, and severity is not part of the socket payload.
  auto sent =
      push(engine, {{"title", "  Stand up  "}, {"body", " stretch \n"}, {"severity", "critical"}});
  EXPECT_EQ(detail_of(sent, "desktop_ws"), "Sent to 2 live clients");
  const nlohmann::json trimmed = {{"event", "notification.dispatch"},
                                  {"payload", {{"title", "Stand up"}, {"body", "stretch"}}}};
  for (EventSocket* socket : {&web, &desktop}) EXPECT_EQ(next_event(*socket), trimmed);

  // A null body is accepted and sent as an empty string, while a null title is refused below.
  push(engine, {{"title", "Quiet"}, {"body", nullptr}});
  EXPECT_EQ(next_event(web)["payload"], (nlohmann::json{{"title", "Quiet"}, {"body", ""}}));
}

// The socket joins first so that any push that slipped through a refusal would show up as its next
// event.
TEST(TestPush, RefusedPushesSendNothing) {
  RunningEngine engine;
  EventSocket socket(engine.port(), "/api/v1/ws?token=" + engine.token() + "&client=web");
  push_until_reached(engine, 1, {{"title", "joined"}});
  ASSERT_EQ(next_event(socket)["payload"]["title"], "joined");

  // Calls http_request directly, with no Authorization header, so the request is refused with 401.
  auto anonymous = http_request(engine.port(), verb::post, "/api/v1/reminders/test-push",
                                R"({"title": "no token"})", {{"Content-Type", "application/json"}});
  EXPECT_EQ(anonymous.status, 401u);
  // The cases are: broken JSON, a non-object body, a title that is not a string, blank, null or
  // 201 characters long, an array body, and an unknown or null severity. Each refusal must name
  // the field or the JSON problem.
  expect_refused(engine, verb::post, "/api/v1/reminders/test-push",
                 {
                     {"{\"title\": ", "JSON"},
                     {"[\"title\"]", "JSON object"},
                     {R"({"title": 7})", "title"},
                     {R"({"title": "   "})", "title"},
                     {R"({"title": null})", "title"},
                     {R"({"title": ")" + std::string(201, 'x') + "\"}", "title"},
                     {R"({"body": ["line"]})", "body"},
                     {R"({"severity": "loud"})", "severity"},
                     {R"({"severity": null})", "severity"},
                 });
  // The socket's next event is the next accepted push, so none of the refused ones went out.
  push(engine, {{"title", "after"}});
  EXPECT_EQ(next_event(socket)["payload"]["title"], "after");
}

// Saves only bark_url through the settings API, with the token added by RunningEngine::call.
void set_bark_url(const RunningEngine& engine, const std::string& url) {
  auto saved = engine.call(verb::put, "/api/v1/settings", nlohmann::json{{"bark_url", url}}.dump());
  ASSERT_EQ(saved.status, 200u) << saved.body;
}

// Severity maps to the Bark level: normal to active, critical to timeSensitive, silent to passive.
// A refusal reports the HTTP status, plus the code and message from a JSON body when there is one;
// for an HTML reply only the status is given. A code of 500 inside an HTTP 200 still counts as
// refused.
TEST(TestPush, BarkChannelReportsWhatTheServiceAnswered) {
  RunningEngine engine;
  struct Case {
    unsigned status;
    std::string answer;
    std::string severity;
    std::string level;
    std::string detail;
  };
  const std::vector<Case> cases = {
      {200, R"({"code":200,"message":"success"})", "normal", "active", "Sent to Bark"},
      {200, R"({"code":200,"message":"success"})", "critical", "timeSensitive", "Sent to Bark"},
      {400, R"({"code":400,"message":"failed to get device token"})", "silent", "passive",
       "Bark refused the push: HTTP 400 failed to get device token"},
      {200, R"({"code":500,"message":"push failed"})", "normal", "active",
       "Bark refused the push: HTTP 200, code 500 push failed"},
      {502, "<html>Bad Gateway</html>", "normal", "active", "Bark refused the push: HTTP 502"},
  };
  for (const auto& c : cases) {
    // A new fake server for each case, so received() holds just this case's push.
    FakeHttpServer bark(c.status, c.answer);
    set_bark_url(engine, bark.url() + "/devicekey");
    auto answer =
        push(engine, {{"title", "Stand up"}, {"body", "stretch"}, {"severity", c.severity}});
    EXPECT_EQ(detail_of(answer, "bark"), c.detail) << c.answer;
    // Exactly one request arrives: a POST to the path of the saved URL, with a UTF-8 JSON body of
    // title, body and level.
    auto received = bark.received();
    ASSERT_EQ(received.size(), 1u) << c.answer;
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].target, "/devicekey");
    EXPECT_EQ(received[0].content_type, "application/json; charset=utf-8");
    EXPECT_EQ(nlohmann::json::parse(received[0].body),
              (nlohmann::json{{"title", "Stand up"}, {"body", "stretch"}, {"level", c.level}}));
  }
}

TEST(TestPush, BarkChannelSaysWhyNothingWasSent) {
  RunningEngine engine;
  // free_port closes its acceptor before returning, so nothing is listening on this port and the
  // connection fails.
  const std::string unreachable = "http://127.0.0.1:" + std::to_string(free_port()) + "/devicekey";
  set_bark_url(engine, unreachable);
  const std::string detail = detail_of(push(engine, nlohmann::json::object()), "bark");
  EXPECT_TRUE(detail.starts_with("Could not reach Bark: ")) << detail;
  // The device key sits in the URL path, so the detail must not repeat it.
  EXPECT_EQ(detail.find("devicekey"), std::string::npos)
      << "the device key is a secret: " << detail;

  // Other schemes never reach the channel: the settings refuse them.
  for (const std::string url :
       {"ftp://127.0.0.1/devicekey", "bark.example/devicekey", "file:///etc/passwd"}) {
    EXPECT_EQ(engine.call(verb::put, "/api/v1/settings", nlohmann::json{{"bark_url", url}}.dump()).status, 400u) << url;
  }
  // An upper-case "HTTP" scheme is accepted by the settings and reaches the channel.
  set_bark_url(engine, "HTTP://127.0.0.1:" + std::to_string(free_port()) + "/devicekey");
  EXPECT_TRUE(detail_of(push(engine, nlohmann::json::object()), "bark")
                  .starts_with("Could not reach Bark: "))
      << "the scheme is not case-sensitive";
}

}  // namespace
}  // namespace quorvell::engine::testing
