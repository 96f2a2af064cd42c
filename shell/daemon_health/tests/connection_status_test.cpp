/*
 * Checks get_connection_status and check_daemon_health against a fixture env. It covers the local
 * default with nothing running, and a shipped engine with a loopback server answering on the local
 * port. It covers remote mode with a reachable server and with a URL that normalises to nothing,
 * plus the JSON key order of to_json.
 */
#include "daemon_health/connection_status.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "daemon_health/desktop_config.h"
#include "loopback_http_server.h"
#include "supervisor_fixture.h"

namespace quorvell::daemon_health {
namespace {

using testing::LoopbackHttpServer;
using testing::Reply;

class ConnectionStatusTest : public testing::SupervisorTest {};

TEST_F(ConnectionStatusTest, DescribesTheLocalInstallationAndProbesTheActiveEngine) {
  // Fields in order: mode, remote URL, token, active URL, engine available, engine path, service
  // installed, running, local URL.
  EXPECT_EQ(get_connection_status(env_),
            (DesktopConnectionStatus{"local", "", "", env_.local_base_url(), false, std::nullopt,
                                     false, false, env_.local_base_url()}));
  EXPECT_FALSE(check_daemon_health(env_));

  ship_fake_engine();
  // Health is answered by this server bound to the local port.
  const LoopbackHttpServer local([](const auto&) { return Reply{200, ""}; }, env_.local_port);
  const auto status = get_connection_status(env_);
  EXPECT_TRUE(status.sidecar_available);
  EXPECT_EQ(status.sidecar_path, (*env_.executable_dir / "quorvell-daemon").string());
  EXPECT_TRUE(status.daemon_running);
  EXPECT_TRUE(check_daemon_health(env_));
}

TEST_F(ConnectionStatusTest, InRemoteModeReportsTheRemoteServersHealth) {
  // A 204 reply is enough for the remote to count as running.
  const LoopbackHttpServer remote([](const auto&) { return Reply{204, ""}; });
  ASSERT_TRUE(save_desktop_config(env_, {"remote", remote.base_url(), "tok"}));
  const auto status = get_connection_status(env_);
  EXPECT_EQ(status.mode, "remote");
  EXPECT_EQ(status.active_base_url, remote.base_url());
  EXPECT_TRUE(status.daemon_running);  // no local engine exists at all
  EXPECT_TRUE(check_daemon_health(env_));

  // A URL of slashes only leaves the local engine active, which is not running.
  testing::write_text(engine_home() / "desktop_config.json",
                      R"({"mode":"remote","remote_url":"///"})");
  // "///" loses all its slashes and leaves no remote URL, so the local URL becomes active.
  const auto slashes = get_connection_status(env_);
  EXPECT_EQ(slashes.mode, "remote");
  EXPECT_EQ(slashes.active_base_url, env_.local_base_url());
  EXPECT_FALSE(slashes.daemon_running);
}

TEST(ConnectionStatusJsonTest, KeepsTheKeyOrderAndNullPath) {
  // An absent engine path must serialise as null, not as an empty string.
  const DesktopConnectionStatus status{"remote", "https://r",  "t",  "https://r",
                                       false,    std::nullopt, true, false, "http://127.0.0.1:1"};
  EXPECT_EQ(to_json(status).dump(),
            R"({"mode":"remote","remote_url":"https://r","remote_token":"t",)"
            R"("active_base_url":"https://r","sidecar_available":false,"sidecar_path":null,)"
            R"("launchd_installed":true,"daemon_running":false,"local_url":"http://127.0.0.1:1"})");
}

}  // namespace
}  // namespace quorvell::daemon_health
