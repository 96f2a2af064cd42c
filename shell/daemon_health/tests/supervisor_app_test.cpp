// The supervisor inside a running application on the headless backend: the start-up task, the
// tray tooltip, the commands through the shell's own dispatcher, and the exit hook.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "commands/command_table.h"
#include "daemon_health/desktop_config.h"
#include "daemon_health/lifecycle.h"
#include "daemon_health/sidecar_state.h"
#include "headless_app.h"
#include "loopback_http_server.h"
#include "run/run.h"
#include "supervisor_fixture.h"

namespace quorvell::daemon_health {
namespace {

using nlohmann::json;
using platform::CommandReply;

class SupervisorAppTest : public testing::SupervisorTest {
 protected:
  // An application with the shell's state, commands and exit hook, and the tray that the
  // supervisor reports to; `after_setup` runs on the loop thread once the tray exists.
  testing_support::HeadlessApp make_app(std::function<void(const platform::App&)> after_setup) {
    auto dispatcher = std::make_shared<commands::Dispatcher>(commands::make_command_dispatcher());
    auto env = std::make_shared<SupervisorEnv>(env_);
    return testing_support::make_headless_app([&](platform::Builder& builder) {
      builder.manage(std::make_shared<SidecarState>())
          .manage(env)
          .invoke_handler([dispatcher](const platform::App& app, platform::InvokeRequest r) {
            dispatcher->dispatch(app, std::move(r));
          })
          .setup([after_setup](const platform::App& app) -> std::expected<void, std::string> {
            platform::TrayConfig tray;
            tray.id = kTrayId;
            tray.tooltip = "Quorvell · 后台常驻运行中";
            if (auto built = app.build_tray(tray); !built) return std::unexpected(built.error());
            after_setup(app);
            return {};
          });
    });
  }

  std::string tooltip(const testing_support::HeadlessApp& harness) const {
    return harness.backend->tray(kTrayId)->tooltip();
  }

  // Sends the requests one after the other, each once the previous one is answered, as the
  // page does; then quits and returns the replies.
  std::vector<CommandReply> invoke_in_order(std::vector<std::pair<std::string, json>> requests) {
    std::vector<CommandReply> replies;
    auto harness = make_app([](const platform::App&) {});
    std::function<void()> send_next = [&] {
      if (replies.size() == requests.size()) {
        harness.app.request_exit(0);
        return;
      }
      const auto& [command, args] = requests[replies.size()];
      harness.backend->fire_invoke(command, args, [&](CommandReply reply) {
        replies.push_back(std::move(reply));
        send_next();
      });
    };
    send_next();
    EXPECT_EQ(harness.app.run(&quorvell::handle_run_event), 0);
    last_tooltip_ = tooltip(harness);
    return replies;
  }

  std::string last_tooltip_;
};

TEST_F(SupervisorAppTest, StartUpStartsTheEngineAndQuittingLeavesNoEngineBehind) {
  ship_fake_engine();
  use_real_pauses();
  const std::string online =
      "Quorvell · 本机引擎在线 (127.0.0.1:" + std::to_string(env_.local_port) + ")";
  auto harness = make_app([&](const platform::App& app) {
    spawn_startup_daemon_bootstrap(app);
    // Quit once the tooltip reports the engine, as a user would from the tray.
    app.runtime().spawn([app, online] {
      for (int i = 0; i < 200; ++i) {
        const auto tray = app.tray_by_id(kTrayId);
        if (tray && tray->tooltip() == online) break;
        if (!app.runtime().sleep_for(std::chrono::milliseconds(50))) return;
      }
      app.request_exit(0);
    });
  });
  EXPECT_EQ(harness.app.run(&quorvell::handle_run_event), 0);
  EXPECT_EQ(tooltip(harness), online);
  const auto starts = testing::read_lines(engine_home() / "starts.log");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_FALSE(testing::process_exists(std::stoi(starts[0])));
}

TEST_F(SupervisorAppTest, CommandsAnswerThroughTheShellsDispatcher) {
  const testing::LoopbackHttpServer remote([](const testing::ReceivedRequest&) {
    return testing::Reply{200, R"({"version":"7"})"};
  });
  const auto replies = invoke_in_order({
      {"read_local_auth_token", json::object()},
      {"test_server_connection", {{"serverUrl", remote.base_url() + "/"}, {"token", "t"}}},
      {"set_desktop_connection_config",
       {{"mode", "remote"}, {"remoteUrl", remote.base_url()}, {"remoteToken", " qv "}}},
      {"get_desktop_connection_config", json::object()},
      {"check_daemon_health", json::object()},
      {"read_local_auth_token", json::object()},
      {"ensure_local_daemon", json::object()},
      {"set_launchd_autostart", {{"enabled", true}}},
  });
  ASSERT_EQ(replies.size(), 8u);
  EXPECT_EQ(replies[0].error(), "Failed to read " + (engine_home() / "auth.token").string() +
                                    ": No such file or directory");
  EXPECT_EQ(replies[1], (json{{"ok", true},
                              {"health_ok", true},
                              {"auth_ok", true},
                              {"version", "7"},
                              {"detail", "服务器连通且 Token 鉴权通过"}}));
  const json status{{"mode", "remote"},           {"remote_url", remote.base_url()},
                    {"remote_token", "qv"},       {"active_base_url", remote.base_url()},
                    {"sidecar_available", false}, {"sidecar_path", nullptr},
                    {"launchd_installed", false}, {"daemon_running", true},
                    {"local_url", env_.local_base_url()}};
  EXPECT_EQ(replies[2], status);
  // This application registers no quick-capture key, and the status says so.
  json with_key = status;
  with_key.update({{"quick_capture_shortcut", "<Alt>space"},
                   {"quick_capture_shortcut_active", false},
                   {"quick_capture_shortcut_error", "the quick-capture key is not registered yet"}});
  EXPECT_EQ(replies[3], with_key);
  EXPECT_EQ(replies[4], json(true));
  EXPECT_EQ(replies[5], json("qv"));
  EXPECT_EQ(replies[6], json(false));  // no engine ships and none runs locally
  EXPECT_EQ(replies[7].error(), "当前构建未包含内嵌 quorvell-daemon，请通过正式 DMG 安装后开启");
  EXPECT_EQ(last_tooltip_, "Quorvell · 已连接云端 (" + remote.base_url() + ")");
}

}  // namespace
}  // namespace quorvell::daemon_health
