/*
 * Drives run_startup_bootstrap, set_desktop_connection_config and trigger_backup against loopback
 * servers and a fake engine in a temporary home, recording each tooltip in order. Each test owns
 * its SidecarState and reads the managed child's pid through the slot lock. On teardown it stops
 * any child it started, so no engine outlives the test. Tests that need the engine to come up
 * switch to real pauses, so the health wait gives it time.
 */
#include "daemon_health/connection_switch.h"

#include <gtest/gtest.h>

#include "daemon_health/desktop_config.h"
#include "daemon_health/managed_engine.h"
#include "loopback_http_server.h"
#include "supervisor_fixture.h"

namespace quorvell::daemon_health {
namespace {

using testing::LoopbackHttpServer;
using testing::process_exists;
using testing::ReceivedRequest;
using testing::Reply;
using testing::write_text;

class ConnectionSwitchTest : public testing::SupervisorTest {
 protected:
  // Without this, a child started by a test would keep running after it.
  ~ConnectionSwitchTest() override { stop_managed_sidecar(&state_); }

  TooltipSink recorder() {
    return [this](const std::string& text) { tooltips_.push_back(text); };
  }
  int managed_pid() {
    return state_.with_slot(
        [](SidecarSlot& slot) { return slot.child ? static_cast<int>(slot.child->pid()) : -1; });
  }
  std::string local_online() const {
    return "Quorvell · 本机引擎在线 (127.0.0.1:" + std::to_string(env_.local_port) + ")";
  }

  SidecarState state_;
  std::vector<std::string> tooltips_;
};

TEST_F(ConnectionSwitchTest, StartUpInRemoteModeOnlyProbesTheServer) {
  ship_fake_engine();
  {
    const LoopbackHttpServer remote([](const auto&) { return Reply{200, ""}; });
    ASSERT_TRUE(save_desktop_config(env_, {"remote", remote.base_url(), "t"}));
    run_startup_bootstrap(env_, &state_, recorder());
    EXPECT_EQ(tooltips_,
              std::vector<std::string>{"Quorvell · 已连接云端 (" + remote.base_url() + ")"});
  }
  // A port with no listener makes the remote unreachable.
  const std::string gone = "http://127.0.0.1:" + std::to_string(testing::free_loopback_port());
  ASSERT_TRUE(save_desktop_config(env_, {"remote", gone, "t"}));
  run_startup_bootstrap(env_, &state_, recorder());
  EXPECT_EQ(tooltips_.back(), "Quorvell · 云端不可达 (" + gone + ")");
  // Remote mode never starts the shipped engine, even when the remote is down.
  EXPECT_EQ(managed_pid(), -1);
}

TEST_F(ConnectionSwitchTest, StartUpInLocalModeStartsTheEngineAndReportsEachOutcome) {
  // Remote mode without a URL behaves as local mode; no engine ships yet.
  ASSERT_TRUE(save_desktop_config(env_, {"remote", "", "t"}));
  run_startup_bootstrap(env_, &state_, recorder());
  EXPECT_EQ(tooltips_,
            (std::vector<std::string>{
                "Quorvell · 正在启动内置引擎...",
                "Quorvell · 未检测到本地守护进程，请运行 make dev-daemon 或检查内嵌引擎"}));

  // An empty file readable only by its owner cannot be executed, so the spawn fails with
  // Permission denied and the tooltip carries start_engine's message.
  const auto broken = *env_.executable_dir / "quorvell-daemon";
  write_text(broken, "");
  std::filesystem::permissions(broken, std::filesystem::perms::owner_read);
  run_startup_bootstrap(env_, &state_, recorder());
  EXPECT_EQ(tooltips_.back(), "Quorvell · 引擎启动异常: Failed to launch embedded daemon " +
                                  broken.string() + ": Permission denied");

  std::filesystem::remove(broken);
  ship_fake_engine();
  // Real pauses let the fake engine start listening before the forty probes run out.
  use_real_pauses();
  tooltips_.clear();
  run_startup_bootstrap(env_, &state_, recorder());
  EXPECT_EQ(tooltips_,
            (std::vector<std::string>{"Quorvell · 正在启动内置引擎...", local_online()}));
  EXPECT_GT(managed_pid(), 0);
}

TEST_F(ConnectionSwitchTest, SwitchingToRemoteSavesNormalisedValuesAndStopsTheChild) {
  ship_fake_engine();
  use_real_pauses();
  ASSERT_EQ(ensure_local_daemon(env_, &state_), true);
  // Kept to check below that switching to remote kills this child.
  const int child = managed_pid();
  const LoopbackHttpServer remote([](const auto&) { return Reply{200, ""}; });
  // The quick-capture key chosen earlier is not a connection setting and stays.
  ASSERT_TRUE(save_desktop_config(env_, {"local", "", "", "<Super>q"}));

  const auto status = set_desktop_connection_config(
      env_, &state_, "remote", " " + remote.base_url() + "/// ", " tok ", recorder());
  ASSERT_TRUE(status);
  EXPECT_EQ(load_desktop_config(env_),
            (DesktopConfig{"remote", remote.base_url(), "tok", "<Super>q"}));
  EXPECT_EQ(status->remote_url, remote.base_url());
  EXPECT_EQ(status->remote_token, "tok");
  EXPECT_TRUE(status->daemon_running);
  // The managed child is killed once remote mode is saved.
  EXPECT_FALSE(process_exists(child));
  EXPECT_EQ(tooltips_,
            std::vector<std::string>{"Quorvell · 已连接云端 (" + remote.base_url() + ")"});
}

TEST_F(ConnectionSwitchTest, RemoteWithoutUrlReportsTheLocalAddressInTheTooltip) {
  // " / " normalises to an empty URL, so the local URL stays active and appears in the unreachable
  // tooltip.
  const auto status = set_desktop_connection_config(env_, &state_, "remote", " / ", "", recorder());
  ASSERT_TRUE(status);
  EXPECT_EQ(status->mode, "remote");
  EXPECT_EQ(status->active_base_url, env_.local_base_url());
  EXPECT_FALSE(status->daemon_running);
  EXPECT_EQ(tooltips_,
            std::vector<std::string>{"Quorvell · 云端暂不可达 (" + env_.local_base_url() + ")"});
}

TEST_F(ConnectionSwitchTest, AnythingButExactlyRemoteAppliesLocalMode) {
  // The mode match is case-sensitive: "Remote" selects local mode, and with no engine shipped the
  // engine is not ready.
  const auto not_ready =
      set_desktop_connection_config(env_, &state_, "Remote", "https://r", "t", recorder());
  ASSERT_TRUE(not_ready);
  EXPECT_EQ(not_ready->mode, "local");
  EXPECT_FALSE(not_ready->daemon_running);
  EXPECT_EQ(tooltips_.back(), "Quorvell · 本机引擎未就绪");

  ship_fake_engine();
  use_real_pauses();
  const auto online = set_desktop_connection_config(env_, &state_, "local", "", "", recorder());
  ASSERT_TRUE(online);
  EXPECT_TRUE(online->daemon_running);
  EXPECT_GT(managed_pid(), 0);
  EXPECT_EQ(tooltips_.back(), local_online());
}

TEST_F(ConnectionSwitchTest, AFailedSaveChangesNothingElse) {
  ship_fake_engine();
  use_real_pauses();
  ASSERT_EQ(ensure_local_daemon(env_, &state_), true);
  const int child = managed_pid();
  // A directory at the config path makes the save fail with the system's error text.
  std::filesystem::create_directories(engine_home() / "desktop_config.json");
  const auto status =
      set_desktop_connection_config(env_, &state_, "remote", "https://r", "t", recorder());
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "Is a directory");
  // The save comes first: when it fails, the child keeps running and no tooltip is sent.
  EXPECT_TRUE(process_exists(child));
  EXPECT_EQ(managed_pid(), child);
  EXPECT_TRUE(tooltips_.empty());
}

TEST_F(ConnectionSwitchTest, BackupGoesToTheActiveEngineWithItsToken) {
  const auto server_recording = [] {
    return std::make_unique<LoopbackHttpServer>([](const ReceivedRequest&) {
      // The server answers 500 to everything; trigger_backup still succeeds because only sending
      // matters.
      return Reply{500, ""};
    });
  };
  const auto backup_requests = [](const LoopbackHttpServer& server) {
    std::vector<std::string> seen;
    for (const auto& request : server.requests()) {
      const auto auth = request.headers.find("authorization");
      seen.push_back(request.method + " " + request.path + " " +
                     (auth == request.headers.end() ? "-" : auth->second));
    }
    return seen;
  };

  // No token yet: nothing is sent.
  const auto missing = trigger_backup(env_);
  ASSERT_FALSE(missing);
  // rfind at position 0 tests that the error starts with "Failed to read ".
  EXPECT_EQ(missing.error().rfind("Failed to read ", 0), 0u);

  const auto remote = server_recording();
  std::filesystem::create_directories(engine_home());
  // The trailing newline must not reach the header: the request carries "Bearer qv_local".
  write_text(engine_home() / "auth.token", "qv_local\n");
  ASSERT_TRUE(save_desktop_config(env_, {"remote", remote->base_url(), "qv_remote"}));
  EXPECT_TRUE(trigger_backup(env_));  // the answer's status is not looked at
  // With an empty remote token, the local token file's value is sent instead.
  ASSERT_TRUE(save_desktop_config(env_, {"remote", remote->base_url(), ""}));
  EXPECT_TRUE(trigger_backup(env_));
  EXPECT_EQ(backup_requests(*remote),
            (std::vector<std::string>{"POST /api/v1/backup/run Bearer qv_remote",
                                      "POST /api/v1/backup/run Bearer qv_local"}));

  // A default config selects the local engine, and nothing listens on its port, so the error names
  // that port.
  ASSERT_TRUE(save_desktop_config(env_, DesktopConfig{}));
  const auto unreachable = trigger_backup(env_);
  ASSERT_FALSE(unreachable);
  EXPECT_NE(unreachable.error().find(std::to_string(env_.local_port)), std::string::npos);
}

}  // namespace
}  // namespace quorvell::daemon_health
