// The WeChat bot link against a loopback stand-in of the iLink service: login, the receive
// loop, pushes, expiry, restart and an unreachable service.
#include <openssl/evp.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "event_socket.hpp"
#include "fake_ilink_server.hpp"
#include "test_support.hpp"
#include "wechat/wechat_link.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using namespace std::chrono_literals;

// Sent on calls whose message text is compared in English; calls without it get Chinese text, as
// the unreachable-service test shows.
const std::map<std::string, std::string> kEnglish = {{"Accept-Language", "en-US"}};

// Points the engine at the service through the settings API. An ASSERT here returns only from this
// helper.
void use_service(const RunningEngine& engine, const std::string& base_url) {
  auto saved = engine.call(verb::put, "/api/v1/settings", nlohmann::json{{"wechat_ilink_base_url", base_url}}.dump());
  ASSERT_EQ(saved.status, 200u) << saved.body;
}

nlohmann::json status_of(const RunningEngine& engine) { return engine.call(verb::get, "/api/v1/wechat/status").json(); }

HttpResult poll(const RunningEngine& engine, const std::string& qrcode) {
  return engine.call(verb::get, "/api/v1/wechat/login/poll?qrcode=" + qrcode);
}

// Requests a QR and polls it through the fake's script; the scan statuses seen, in order.
std::vector<std::string> log_in(const RunningEngine& engine, FakeIlinkServer& ilink, std::vector<std::string> script) {
  // The service answers each poll with the next scripted status, so the loop below polls exactly
  // once per entry; the answer to the last poll ends the login.
  ilink.script_qr(script);
  auto qr = engine.call(verb::post, "/api/v1/wechat/login/qr");
  EXPECT_EQ(qr.status, 200u) << qr.body;
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < script.size(); ++i) {
    auto answer = poll(engine, qr.json()["qrcode"]);
    EXPECT_EQ(answer.status, 200u) << answer.body;
    seen.push_back(answer.json()["scan_status"]);
  }
  return seen;
}

// A single confirmed scan leaves the engine connected but without a context token until the user
// sends a message.
void link(const RunningEngine& engine, FakeIlinkServer& ilink) {
  use_service(engine, ilink.url());
  ASSERT_EQ(log_in(engine, ilink, {"confirmed"}), std::vector<std::string>{"confirmed"});
}

// The text of the reply sent to the linked user that carries `context_token`.
std::string reply_for(FakeIlinkServer& ilink, const std::string& context_token) {
  // Waits for a sendmessage carrying the given context token. The "<no reply>" text turns a
  // missing reply into a failed comparison instead of an access into an empty body. Every reply
  // found is also checked to go to the linked user.
  auto sent = ilink.wait_for([&](const FakeIlinkServer::Received& request) {
    return request.target == "/ilink/bot/sendmessage" && request.body["msg"]["context_token"] == context_token;
  });
  if (!sent) return "<no reply>";
  const auto& message = sent->body["msg"];
  EXPECT_EQ(message["to_user_id"], FakeIlinkServer::kUserId);
  return message["item_list"][0]["text_item"]["text"];
}

// The status once `done` holds for it, or the last one read after five seconds.
nlohmann::json status_when(const RunningEngine& engine, const std::function<bool(const nlohmann::json&)>& done) {
  // 250 attempts, 20 ms apart, give the five seconds.
  nlohmann::json status;
  for (int attempt = 0; attempt < 250; ++attempt) {
    status = status_of(engine);
    if (done(status)) break;
    std::this_thread::sleep_for(20ms);
  }
  return status;
}

std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string base64_decoded(const std::string& text) {
  std::string out(text.size(), '\0');
  // The output is never longer than the input, so a buffer of the input's size is enough. A
  // negative length means the text is not valid base64.
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) return "<not base64>";
  out.resize(static_cast<std::size_t>(length));
  while (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

// The payload of the next "wechat.updated" on `socket`, or nullopt when none comes within `limit`.
std::optional<nlohmann::json> next_wechat_update(EventSocket& socket, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // Other events are read and skipped. An empty message, from a timeout or a closed socket, ends
    // the wait at once.
    auto [message, ec] = socket.next(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    if (!message) return std::nullopt;
    auto event = nlohmann::json::parse(*message);
    if (event["event"] == "wechat.updated") return event["payload"];
  }
  return std::nullopt;
}

TEST(WeChat, EveryChangeOfTheLinkIsPublishedWithItsNewStatus) {
  FakeIlinkServer ilink;
  RunningEngine engine;
  use_service(engine, ilink.url());
  EventSocket socket(engine.port(), "/api/v1/ws?token=" + engine.token() + "&client=web");
  // The socket joins the audience just after its handshake: an empty change is sent until its
  // event arrives.
  bool joined = false;
  for (int attempt = 0; attempt < 50 && !joined; ++attempt) {
    // A patch with an empty body changes nothing but still publishes an update. Up to 50 attempts,
    // each waiting 100 ms, are made.
    ASSERT_EQ(engine.call(verb::patch, "/api/v1/wechat/config", "{}").status, 200u);
    joined = next_wechat_update(socket, 100ms).has_value();
  }
  ASSERT_TRUE(joined) << "the socket never joined";
  // Drains the extra updates from the joining attempts, so each change below is matched to its own
  // event.
  while (next_wechat_update(socket, 100ms)) {
  }

  struct Change {
    std::string what;
    std::function<void()> make;
    std::function<bool(const nlohmann::json&)> shows;
  };
  // The changes run in order and build on one another. Push is switched off before privacy mode,
  // so the privacy update must still show enabled false. The scripted poll failure ends the link
  // as expired and drops the context token.
  const std::vector<Change> changes = {
      {"a login the engine cannot finish", [&] { log_in(engine, ilink, {"need_verifycode"}); },
       [](const auto& s) { return s["status"] == "not_linked" && s["last_error"].is_string(); }},
      {"a confirmed login", [&] { log_in(engine, ilink, {"confirmed"}); },
       [](const auto& s) { return s["status"] == "connected" && s["has_context_token"] == false; }},
      {"the user's first message", [&] { ilink.queue_text(FakeIlinkServer::kUserId, "/help", "ctx-1"); },
       [](const auto& s) { return s["has_context_token"] == true && s["last_user_msg_at"].is_string(); }},
      {"push switched off",
       [&] { ASSERT_EQ(engine.call(verb::patch, "/api/v1/wechat/config", R"({"enabled": false})").status, 200u); },
       [](const auto& s) { return s["enabled"] == false; }},
      {"privacy mode",
       [&] {
         ASSERT_EQ(engine.call(verb::patch, "/api/v1/wechat/config", R"({"desensitized_push": true})").status, 200u);
       },
       [](const auto& s) { return s["desensitized_push"] == true && s["enabled"] == false; }},
      {"the service ending the link", [&] { ilink.fail_polls_with(-14); },
       [](const auto& s) { return s["status"] == "expired" && s["has_context_token"] == false; }},
      {"disconnect", [&] { ASSERT_EQ(engine.call(verb::post, "/api/v1/wechat/disconnect").status, 200u); },
       [](const auto& s) { return s["status"] == "not_linked" && s["ilink_bot_id"].is_null(); }},
  };
  for (const auto& change : changes) {
    change.make();
    auto update = next_wechat_update(socket, 5s);
    ASSERT_TRUE(update) << change.what;
    EXPECT_TRUE(change.shows(*update)) << change.what << ": " << *update;
    // No published status may contain the bot token.
    EXPECT_EQ(update->dump().find(FakeIlinkServer::kBotToken), std::string::npos) << change.what;
  }
}

TEST(WeChat, LinksByQrCodeAndKeepsTheTokenOutOfEveryAnswer) {
  FakeIlinkServer ilink;
  RunningEngine engine;
  EXPECT_EQ(status_of(engine)["status"], "not_linked");
  use_service(engine, ilink.url());

  // Three scripted statuses are polled three times. The answers are kept for the token check at
  // the end.
  ilink.script_qr({"wait", "scaned", "confirmed"});
  auto qr = engine.call(verb::post, "/api/v1/wechat/login/qr");
  ASSERT_EQ(qr.status, 200u) << qr.body;
  EXPECT_EQ(qr.json()["qrcode"], FakeIlinkServer::kQrCode);
  EXPECT_TRUE(qr.json()["qrcode_svg"].get<std::string>().starts_with("data:image/svg+xml;base64,"));
  std::vector<std::string> answers;
  for (int i = 0; i < 3; ++i) answers.push_back(poll(engine, FakeIlinkServer::kQrCode).body);
  EXPECT_EQ(nlohmann::json::parse(answers[0])["scan_status"], "wait");
  EXPECT_EQ(nlohmann::json::parse(answers[1])["scan_status"], "scaned");
  const auto confirmed = nlohmann::json::parse(answers[2]);
  EXPECT_EQ(confirmed["scan_status"], "confirmed");
  EXPECT_EQ(confirmed["bot_status"]["status"], "connected");
  EXPECT_EQ(confirmed["bot_status"]["ilink_bot_id"], FakeIlinkServer::kBotId);
  EXPECT_EQ(confirmed["bot_status"]["has_context_token"], false);

  // The QR calls go to the login address; the linked calls carry the token and a fresh UIN.
  ASSERT_EQ(ilink.received("/ilink/bot/get_bot_qrcode").size(), 1u);
  EXPECT_EQ(ilink.received("/ilink/bot/get_bot_qrcode")[0].target, "/ilink/bot/get_bot_qrcode?bot_type=3");
  auto started = ilink.wait_for([](const auto& request) { return request.target == "/ilink/bot/msg/notifystart"; });
  ASSERT_TRUE(started);
  EXPECT_EQ(started->method, "POST");
  EXPECT_EQ(started->headers["Authorization"], std::string("Bearer ") + FakeIlinkServer::kBotToken);
  EXPECT_EQ(started->headers["AuthorizationType"], "ilink_bot_token");
  // The UIN header is the base64 of a decimal number that fits in an unsigned 32-bit value.
  const std::string uin = base64_decoded(started->headers["X-WECHAT-UIN"]);
  ASSERT_FALSE(uin.empty());
  EXPECT_EQ(uin.find_first_not_of("0123456789"), std::string::npos) << uin;
  EXPECT_LE(std::stoull(uin), 4294967295ull);
  auto polled = ilink.wait_for([](const auto& request) { return request.target == "/ilink/bot/getupdates"; });
  ASSERT_TRUE(polled);
  // The first receive poll sends an empty cursor.
  EXPECT_EQ(polled->body["get_updates_buf"], "");

  // The account file is readable and writable only by its owner and does hold the token, while
  // none of the collected answers contain it.
  const auto file = engine.engine_home() / "wechat" / "account.json";
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_NE(file_text(file).find(FakeIlinkServer::kBotToken), std::string::npos);
  answers.push_back(engine.call(verb::get, "/api/v1/wechat/status").body);
  answers.push_back(engine.call(verb::patch, "/api/v1/wechat/config", R"({"enabled": true})").body);
  answers.push_back(engine.call(verb::get, "/api/v1/settings").body);
  for (const auto& answer : answers) EXPECT_EQ(answer.find(FakeIlinkServer::kBotToken), std::string::npos) << answer;
}

TEST(WeChat, AnswersTheLinkedUserOnlyAndFilesTextInTheInbox) {
  FakeIlinkServer ilink;
  RunningEngine engine;
  link(engine, ilink);

  // A message from another user is queued first; the loop at the end shows nothing was sent back
  // to its context token.
  ilink.queue_text("stranger@im.wechat", "a stranger's note", "ctx-stranger");
  ilink.queue_text(FakeIlinkServer::kUserId, "https://example.com/article", "ctx-link");
  EXPECT_NE(reply_for(ilink, "ctx-link").find("已存入收件箱"), std::string::npos);
  ilink.queue_text(FakeIlinkServer::kUserId, "/todo  买牛奶 ", "ctx-todo");
  EXPECT_EQ(reply_for(ilink, "ctx-todo"), "已添加待办：买牛奶");

  struct Command {
    std::string text;
    std::string in_reply;
  };
  const std::vector<Command> commands = {
      {"/help", "/todo <内容>"},
      {"/today", "未完成待办：1\n焦点待办：0"},
      {"/today", "- 买牛奶"},
      {"/todo", "用法：/todo <内容>"},
      {"/k12", "/k12 暂不可用"},
  };
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const std::string token = "ctx-command-" + std::to_string(i);
    ilink.queue_text(FakeIlinkServer::kUserId, commands[i].text, token);
    const std::string reply = reply_for(ilink, token);
    EXPECT_NE(reply.find(commands[i].in_reply), std::string::npos) << commands[i].text << " -> " << reply;
  }

  auto inbox = engine.call(verb::get, "/api/v1/inbox").json();
  // Only the URL reached the inbox; the stranger's note and the commands did not.
  ASSERT_EQ(inbox.size(), 1u) << inbox;
  EXPECT_EQ(inbox[0]["source"], "wechat");
  EXPECT_EQ(inbox[0]["content_type"], "url");
  EXPECT_EQ(inbox[0]["raw_content"], "https://example.com/article");
  for (const auto& sent : ilink.received("/ilink/bot/sendmessage")) {
    EXPECT_EQ(sent.body["msg"]["to_user_id"], FakeIlinkServer::kUserId);
    EXPECT_NE(sent.body["msg"]["context_token"], "ctx-stranger");
  }
  const auto status = status_of(engine);
  EXPECT_EQ(status["has_context_token"], true);
  EXPECT_TRUE(status["last_user_msg_at"].is_string());
}

TEST(WeChat, PushesTitleBodyAndLinkOrOnlyAGenericLineInPrivacyMode) {
  FakeIlinkServer ilink;
  RunningEngine engine;
  link(engine, ilink);
  // Before the user wrote, the service would refuse: the engine says what to do.
  auto early = engine.call(verb::post, "/api/v1/wechat/test", "{}", kEnglish).json();
  EXPECT_EQ(early["ok"], false);
  EXPECT_NE(early["detail"].get<std::string>().find("send the bot a message"), std::string::npos) << early;

  ilink.queue_text(FakeIlinkServer::kUserId, "/help", "ctx-1");
  reply_for(ilink, "ctx-1");
  // The engine's own loopback address ends every push as the link.
  const std::string workbench = "http://127.0.0.1:" + std::to_string(engine.port()) + "/";

  auto reminder_push = engine.call(verb::post, "/api/v1/reminders/test-push",
                                   R"({"title": "交房租", "body": "今天 18:00 前"})", kEnglish);
  EXPECT_EQ(reminder_push.json()["channels"]["wechat"]["detail"], "Sent to WeChat") << reminder_push.body;
  auto sent = ilink.received("/ilink/bot/sendmessage");
  ASSERT_FALSE(sent.empty());
  // Title, body and link go on three lines, sent with the context token from the user's last
  // message.
  EXPECT_EQ(sent.back().body["msg"]["item_list"][0]["text_item"]["text"], "交房租\n今天 18:00 前\n" + workbench);
  EXPECT_EQ(sent.back().body["msg"]["context_token"], "ctx-1");

  ASSERT_EQ(engine.call(verb::patch, "/api/v1/wechat/config", R"({"desensitized_push": true})").json()["desensitized_push"],
            true);
  // In privacy mode the push carries only the generic line and the link, with no title or body.
  auto test = engine.call(verb::post, "/api/v1/wechat/test", "{}").json();
  EXPECT_EQ(test["ok"], true) << test;
  sent = ilink.received("/ilink/bot/sendmessage");
  const std::string text = sent.back().body["msg"]["item_list"][0]["text_item"]["text"];
  EXPECT_EQ(text, "Quorvell 有新提醒\n" + workbench);
  // No body sent to the service contains the engine's API token or the bot token.
  for (const auto& request : sent) {
    EXPECT_EQ(request.body.dump().find(engine.token()), std::string::npos);
    EXPECT_EQ(request.body.dump().find(FakeIlinkServer::kBotToken), std::string::npos);
  }

  // With push switched off, a test push reports not ok.
  ASSERT_EQ(engine.call(verb::patch, "/api/v1/wechat/config", R"({"enabled": false})").status, 200u);
  EXPECT_EQ(engine.call(verb::post, "/api/v1/wechat/test", "{}").json()["ok"], false);
}

TEST(WeChat, AnExpiredLinkStopsReceivingAndPushing) {
  FakeIlinkServer ilink;
  RunningEngine engine;
  link(engine, ilink);
  ilink.queue_text(FakeIlinkServer::kUserId, "/help", "ctx-1");
  reply_for(ilink, "ctx-1");

  ilink.fail_polls_with(-14);
  const auto status = status_when(engine, [](const auto& s) { return s["status"] == "expired"; });
  EXPECT_EQ(status["status"], "expired");
  EXPECT_TRUE(status["last_error"].is_string()) << status;
  EXPECT_EQ(status["has_context_token"], false);
  // The count is taken after expiry, so an unchanged count shows the refused test push sent no
  // request.
  const auto sends = ilink.received("/ilink/bot/sendmessage").size();
  auto test = engine.call(verb::post, "/api/v1/wechat/test", "{}").json();
  EXPECT_EQ(test["ok"], false);
  EXPECT_EQ(ilink.received("/ilink/bot/sendmessage").size(), sends);
}

TEST(WeChat, AContextTokenServesPushesForADayAfterTheUsersMessage) {
  FakeIlinkServer ilink;
  TempDir home;
  // 2026-12-14 09:00 UTC, in a zone 8 hours ahead.
  const Calendar::TimePoint received_at = std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + 9h;
  // Atomic because the calendar's clock callback reads the time that the test moves forward at
  // each step.
  std::atomic<Calendar::TimePoint> now{received_at};
  wechat::WeChatAccount linked;
  linked.status = "connected";
  linked.bot_token = FakeIlinkServer::kBotToken;
  linked.base_url = ilink.url();
  linked.user_id = FakeIlinkServer::kUserId;
  // The link is built directly around an account that is already connected, so no login takes
  // place. The offset callback returns 8 hours, which is why the stored time is shown at +08:00.
  wechat::WeChatLink link({.engine_home = home.path(),
                           .login_base_url = [&ilink] { return ilink.url(); },
                           .workbench_url = [] { return std::string("http://workbench.test/"); },
                           .publish = [](const std::string&, const nlohmann::json&) {},
                           .local_api = [](ApiRequest) -> ApiResult { return Reply{}; },
                           .calendar = Calendar([&now] { return now.load(); }, [](auto) { return 8h; })},
                          linked);
  link.start();
  ilink.queue_text(FakeIlinkServer::kUserId, "/help", "ctx-1");
  ASSERT_NE(reply_for(ilink, "ctx-1"), "<no reply>");
  EXPECT_EQ(link.status()["last_user_msg_at"], "2026-12-14T17:00:00+08:00");

  struct Moment {
    std::chrono::seconds after_message;
    bool fresh;
  };
  // Up to one second short of a day the token still serves a push. At exactly one day and beyond
  // it does not: no request is sent, and the detail says why.
  for (const auto& [after, fresh] : {Moment{0s, true}, Moment{24h - 1s, true}, Moment{24h, false}, Moment{24h * 30, false}}) {
    now = received_at + after;
    EXPECT_EQ(link.status()["has_context_token"], fresh) << after.count();
    const auto sends = ilink.received("/ilink/bot/sendmessage").size();
    const auto pushed = link.push("交房租", "今天");
    EXPECT_EQ(pushed.ok, fresh) << after.count() << ": " << pushed.detail.en;
    EXPECT_EQ(ilink.received("/ilink/bot/sendmessage").size(), sends + (fresh ? 1 : 0)) << after.count();
    if (!fresh) {
      EXPECT_NE(pushed.detail.en.find("No WeChat message in the last 24 hours"), std::string::npos) << pushed.detail.en;
    }
  }
  link.stop();
}

TEST(WeChat, ARestartedEngineKeepsTheLinkAndItsCursor) {
  FakeIlinkServer ilink;
  TempDir home;
  {
    // The inner scope shuts the first engine down before a second one starts on the same home
    // folder.
    RunningEngine engine({}, {}, home.path());
    link(engine, ilink);
    ilink.queue_text(FakeIlinkServer::kUserId, "/help", "ctx-1");
    reply_for(ilink, "ctx-1");
  }
  // Only requests numbered at or after this count come from the restarted engine, which sets its
  // first receive poll apart from the earlier ones.
  const auto requests_before = ilink.request_count();
  RunningEngine restarted({}, {}, home.path());
  const auto status = status_of(restarted);
  EXPECT_EQ(status["status"], "connected");
  EXPECT_EQ(status["ilink_bot_id"], FakeIlinkServer::kBotId);
  EXPECT_EQ(status["has_context_token"], true);
  auto resumed = ilink.wait_for([&](const auto& request) {
    return request.sequence >= requests_before && request.target == "/ilink/bot/getupdates";
  });
  ASSERT_TRUE(resumed);
  // The cursor from the first session is sent again, so receiving resumes where it stopped.
  EXPECT_EQ(resumed->body["get_updates_buf"], "cursor-1");
}

TEST(WeChat, AnUnreadableAccountFileLeavesTheEngineStartingUnlinked) {
  TempDir home;
  std::filesystem::create_directories(home.path() / "wechat");
  // Truncated JSON; the engine still starts, with no link.
  std::ofstream(home.path() / "wechat" / "account.json") << "{\"status\": \"connected\", \"bot_tok";
  RunningEngine engine({}, {}, home.path());
  EXPECT_EQ(status_of(engine)["status"], "not_linked");
}

TEST(WeChat, AnUnreachableServiceIsA502AndNothingClaimsSuccess) {
  RunningEngine engine;
  use_service(engine, "http://127.0.0.1:" + std::to_string(free_port()));
  auto english = engine.call(verb::post, "/api/v1/wechat/login/qr", "", kEnglish);
  EXPECT_EQ(english.status, 502u);
  EXPECT_TRUE(english.json()["detail"].get<std::string>().starts_with("Could not reach the WeChat iLink service: "))
      << english.body;
  // Without Accept-Language the detail is given in Chinese.
  auto chinese = engine.call(verb::post, "/api/v1/wechat/login/qr");
  EXPECT_TRUE(chinese.json()["detail"].get<std::string>().starts_with("无法连接微信 iLink 服务：")) << chinese.body;

  auto test = engine.call(verb::post, "/api/v1/wechat/test", "{}", kEnglish).json();
  // The test push reports failure with a reason and claims nothing was sent.
  EXPECT_EQ(test, (nlohmann::json{{"ok", false}, {"detail", "WeChat ClawBot is not connected; not sent"}}));
  EXPECT_EQ(status_of(engine)["status"], "not_linked");
}

TEST(WeChat, LoginStatesTheEngineCannotFinishAreExpired) {
  FakeIlinkServer ilink;
  RunningEngine engine;
  use_service(engine, ilink.url());
  // Each state the engine cannot complete, including one it has never seen, ends as expired with
  // an error recorded.
  for (const std::string state : {"need_verifycode", "binded_redirect", "expired", "something_new"}) {
    EXPECT_EQ(log_in(engine, ilink, {state}), std::vector<std::string>{"expired"}) << state;
    EXPECT_TRUE(status_of(engine)["last_error"].is_string()) << state;
  }
  // A code the engine never handed out (or forgot) is not polled forever.
  auto unknown = poll(engine, "qr-from-elsewhere");
  EXPECT_EQ(unknown.json()["scan_status"], "expired");
  // An empty code is a bad request rather than an expired one.
  EXPECT_EQ(poll(engine, "").status, 400u);
  EXPECT_EQ(status_of(engine)["status"], "not_linked");
}

TEST(WeChat, DisconnectTellsTheServiceAndForgetsTheCredentials) {
  FakeIlinkServer ilink;
  RunningEngine engine;
  link(engine, ilink);
  ASSERT_EQ(engine.call(verb::patch, "/api/v1/wechat/config", R"({"desensitized_push": true})").status, 200u);
  auto answer = engine.call(verb::post, "/api/v1/wechat/disconnect");
  ASSERT_EQ(answer.status, 200u) << answer.body;
  EXPECT_EQ(answer.json()["status"], "not_linked");
  // Disconnecting keeps the privacy setting while dropping the link.
  EXPECT_EQ(answer.json()["desensitized_push"], true);
  // The service is told once, still using the old token, before the token is removed from the
  // account file.
  auto stopped = ilink.received("/ilink/bot/msg/notifystop");
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_EQ(stopped[0].headers["Authorization"], std::string("Bearer ") + FakeIlinkServer::kBotToken);
  EXPECT_EQ(file_text(engine.engine_home() / "wechat" / "account.json").find(FakeIlinkServer::kBotToken),
            std::string::npos);

  // Patching the config refuses a string for enabled, a bot_token field, and a body that is not an
  // object.
  expect_refused(engine, verb::patch, "/api/v1/wechat/config",
                 {{R"({"enabled": "yes"})", "enabled"}, {R"({"bot_token": "x"})", "bot_token"}, {"[true]", ""}});
}

}  // namespace
}  // namespace quorvell::engine::testing
