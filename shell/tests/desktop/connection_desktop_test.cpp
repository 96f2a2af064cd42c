// The connection switch from the settings page in the shell's own web view: the shell starts on
// its local engine, the user switches to a remote engine by its address and token and back to
// the local one, and each time the shell keeps the choice and the page's live socket moves to
// that engine (which takes it only with that engine's token).

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/desktop/engine_desktop_test.h"
#include "tests/desktop/page_accessibility.h"

namespace quorvell::testing {
namespace {

class ConnectionDesktopTest : public EngineDesktopTest {
 protected:
  // The engine of the test fixture is the remote one; the local engine runs in the shell's own
  // home on the shell's port, as one started by hand beside a development shell does.
  void SetUp() override {
    EngineDesktopTest::SetUp();
    if (HasFatalFailure()) return;
    local_engine_ = start_engine(home_ / ".quorvell", local_port_, local_token_);
    ASSERT_FALSE(local_token_.empty());
    std::ofstream(home_ / ".quorvell" / "desktop_config.json") << R"({"mode": "local"})";
  }

  void TearDown() override {
    EngineDesktopTest::TearDown();
    local_engine_.reset();
  }

  [[nodiscard]] std::map<std::string, std::string> environment() const override {
    auto values = DesktopSessionTest::environment();
    values["QUORVELL_PORT"] = std::to_string(local_port_);
    return values;
  }

  [[nodiscard]] nlohmann::json shell_config() const {
    std::ifstream file(home_ / ".quorvell" / "desktop_config.json");
    return nlohmann::json::parse(file, nullptr, false);
  }

  // What a test push of the engine on `port` says of the live sockets open to it.
  [[nodiscard]] static std::string live_clients(int port, const std::string& token) {
    const auto answer = nlohmann::json::parse(
        engine_call(port, token, "/reminders/test-push", R"({"title": "连接检查", "severity": "silent"})"), nullptr,
        false);
    if (!answer.is_object()) return "no answer";
    return answer["channels"]["desktop_ws"].value("detail", "no detail");
  }

  // True when the page's live socket is open to the engine on `port` and to no other.
  [[nodiscard]] static bool page_follows(int port, const std::string& token, int other_port,
                                         const std::string& other_token) {
    return live_clients(port, token) == kOneClient && live_clients(other_port, other_token) == kNoClient;
  }

  static constexpr const char* kOneClient = "已发送到 1 个实时连接";
  static constexpr const char* kNoClient = "没有已连接的实时客户端，未送达";

  // Focuses the field and types `text` into it with the keyboard.
  void type_into(const std::string& role, const std::string& name, const std::string& text) const {
    ASSERT_TRUE(page_.focus(role, name)) << name;
    ASSERT_EQ(run_command("xdotool type --delay 20 '" + text + "'"), 0) << name;
  }

  PageAccessibility page_;
  int local_port_ = free_port();
  std::string local_token_;
  std::unique_ptr<ShellProcess> local_engine_;
};

TEST_F(ConnectionDesktopTest, SwitchesToARemoteEngineAndBackFromTheSettingsPage) {
  ASSERT_FALSE(start_shell().empty());
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  const auto on_local = [&] { return page_follows(local_port_, local_token_, engine_port_, token_); };
  const auto on_remote = [&] { return page_follows(engine_port_, token_, local_port_, local_token_); };
  ASSERT_TRUE(eventually(on_local)) << "the page never connected to the local engine: "
                                    << live_clients(local_port_, local_token_);
  const auto window = windows_.find(kMainTitle);
  ASSERT_TRUE(window);
  ASSERT_EQ(run_command("xdotool windowfocus --sync " + std::to_string(*window)), 0);

  ASSERT_TRUE(eventually([&] { return page_.press("push button", "系统设置"); })) << "no settings in the navigation";
  ASSERT_TRUE(eventually([&] { return page_.press("toggle button", "云端自建服务器"); })) << "no remote mode card";
  ASSERT_TRUE(eventually([&] { return page_.find("entry", "云端服务器地址") != nullptr; }));
  type_into("entry", "云端服务器地址", url());
  type_into("password text", "云端鉴权令牌", token_);
  ASSERT_TRUE(page_.press("push button", "应用并切换到云端"));

  ASSERT_TRUE(eventually([&] { return page_.shows("status bar", "已切换为云端服务器：" + url()); }))
      << "no switch banner";
  EXPECT_EQ(shell_config()["mode"], "remote");
  EXPECT_EQ(shell_config()["remote_url"], url());
  EXPECT_EQ(shell_config()["remote_token"], token_);
  EXPECT_TRUE(eventually(on_remote)) << "the page's live socket did not move to the remote engine: remote "
                                     << live_clients(engine_port_, token_) << ", local "
                                     << live_clients(local_port_, local_token_);

  ASSERT_TRUE(eventually([&] { return page_.press("toggle button", "本机独立引擎"); })) << "no local mode card";
  ASSERT_TRUE(eventually([&] { return page_.press("push button", "切换回本机引擎"); })) << "no way back to local";
  ASSERT_TRUE(eventually([&] { return page_.shows("status bar", "已切换为本机独立引擎"); })) << "no switch banner";
  EXPECT_EQ(shell_config()["mode"], "local");
  EXPECT_TRUE(eventually(on_local)) << "the page's live socket did not move back to the local engine: local "
                                    << live_clients(local_port_, local_token_) << ", remote "
                                    << live_clients(engine_port_, token_);
  if (const char* results = std::getenv("QUORVELL_TEST_RESULTS")) {
    (void)run_command("import -window " + std::to_string(*window) + " " + results + "/desktop-connection-switch.png");
  }
}

}  // namespace
}  // namespace quorvell::testing
