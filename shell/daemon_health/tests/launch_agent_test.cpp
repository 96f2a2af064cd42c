#include "daemon_health/launch_agent.h"

#include <gtest/gtest.h>

#include "daemon_health/connection_status.h"
#include "daemon_health/engine_home.h"
#include "daemon_health/launchd_agent.h"
#include "daemon_health/managed_engine.h"
#include "daemon_health/systemd_unit.h"
#include "supervisor_fixture.h"

namespace quorvell::daemon_health {
namespace {

using testing::process_exists;
using testing::read_text;
using testing::write_text;

// Every field carries characters that matter to XML or to systemd (&, <, >, quotes, %, $ and a
// backslash). Environment entries keep their order in both outputs.
const ServiceDefinition kAwkwardService{
    "/Apps/Q&A <beta>/quorvell-daemon",
    {{"QUORVELL_HOME", "/home/a&b/.quorvell"},
     {"QUORVELL_HOST", "0.0.0.0"},
     {"QUORVELL_PORT", "18790"},
     {"QUORVELL_WEB_DIST_DIR", "/Apps/it's \"50%\"/web-dist"},
     {"PATH", "/usr/bin:$HOME\\bin"}},
    "/home/a&b/.quorvell/logs/daemon.stdout.log",
    "/home/a&b/.quorvell/logs/daemon.stderr.log",
};

// Every string is XML-escaped as &amp;, &lt;, &gt;, &apos; or &quot;. $ and the backslash pass
// through unchanged.
TEST(ServiceFileTest, PropertyListEscapesEveryValue) {
  EXPECT_EQ(launchd_plist_text(kAwkwardService),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "  <key>Label</key>\n"
            "  <string>com.quorvell.daemon</string>\n"
            "  <key>ProgramArguments</key>\n"
            "  <array>\n"
            "    <string>/Apps/Q&amp;A &lt;beta&gt;/quorvell-daemon</string>\n"
            "  </array>\n"
            "  <key>EnvironmentVariables</key>\n"
            "  <dict>\n"
            "    <key>QUORVELL_HOME</key>\n"
            "    <string>/home/a&amp;b/.quorvell</string>\n"
            "    <key>QUORVELL_HOST</key>\n"
            "    <string>0.0.0.0</string>\n"
            "    <key>QUORVELL_PORT</key>\n"
            "    <string>18790</string>\n"
            "    <key>QUORVELL_WEB_DIST_DIR</key>\n"
            "    <string>/Apps/it&apos;s &quot;50%&quot;/web-dist</string>\n"
            "    <key>PATH</key>\n"
            "    <string>/usr/bin:$HOME\\bin</string>\n"
            "  </dict>\n"
            "  <key>RunAtLoad</key>\n"
            "  <true/>\n"
            "  <key>KeepAlive</key>\n"
            "  <true/>\n"
            "  <key>StandardOutPath</key>\n"
            "  <string>/home/a&amp;b/.quorvell/logs/daemon.stdout.log</string>\n"
            "  <key>StandardErrorPath</key>\n"
            "  <string>/home/a&amp;b/.quorvell/logs/daemon.stderr.log</string>\n"
            "</dict>\n"
            "</plist>\n");
}

// Environment values and ExecStart are double-quoted, with embedded quotes and backslashes escaped
// and % doubled to %%. Log paths follow "append:" unquoted, and & and < pass through.
TEST(ServiceFileTest, SystemdUnitQuotesAndEscapesEveryValue) {
  EXPECT_EQ(systemd_unit_text(kAwkwardService),
            "[Unit]\n"
            "Description=Quorvell local engine\n"
            "StartLimitIntervalSec=0\n"
            "\n"
            "[Service]\n"
            "Type=simple\n"
            "ExecStart=\"/Apps/Q&A <beta>/quorvell-daemon\"\n"
            "Environment=\"QUORVELL_HOME=/home/a&b/.quorvell\"\n"
            "Environment=\"QUORVELL_HOST=0.0.0.0\"\n"
            "Environment=\"QUORVELL_PORT=18790\"\n"
            "Environment=\"QUORVELL_WEB_DIST_DIR=/Apps/it's \\\"50%%\\\"/web-dist\"\n"
            "Environment=\"PATH=/usr/bin:$HOME\\\\bin\"\n"
            "Restart=always\n"
            "RestartSec=2\n"
            "StandardOutput=append:/home/a&b/.quorvell/logs/daemon.stdout.log\n"
            "StandardError=append:/home/a&b/.quorvell/logs/daemon.stderr.log\n"
            "\n"
            "[Install]\n"
            "WantedBy=default.target\n");

  // In ExecStart, $ becomes $$ and % becomes %%, so "/opt/$x%" appears as "/opt/$$x%%".
  ServiceDefinition dollar = kAwkwardService;
  dollar.engine = "/opt/$x%/quorvell-daemon";
  EXPECT_NE(systemd_unit_text(dollar)->find("ExecStart=\"/opt/$$x%%/quorvell-daemon\"\n"),
            std::string::npos);

  // A line break cannot be written into a unit. systemd_unit_text therefore returns an error
  // naming the offending value instead of text.
  ServiceDefinition broken = kAwkwardService;
  broken.environment[0].second = "/home/x\nExecStartPre=/bin/evil";
  EXPECT_EQ(systemd_unit_text(broken).error(),
            "a systemd unit cannot hold the line break in /home/x\nExecStartPre=/bin/evil");
}

class AlwaysOnServiceTest : public testing::SupervisorTest {
 protected:
  AlwaysOnServiceTest() {
    install_stand_in("systemctl");
    install_stand_in("launchctl");
  }
  // Stops any child that ensure_local_daemon started, so no engine outlives the test.
  ~AlwaysOnServiceTest() override { stop_managed_sidecar(&state_); }

  // Writes the argument into "<program>.fail", making that program refuse the given subcommand.
  void refuse(const std::string& program, const std::string& argument) {
    write_text(root_.path() / "stand-ins" / (program + ".fail"), argument + "\n");
  }
  std::filesystem::path unit() const {
    return root_.path() / "home" / ".config" / "systemd" / "user" / "quorvell-daemon.service";
  }
  std::filesystem::path plist() const {
    return root_.path() / "home" / "Library" / "LaunchAgents" / "com.quorvell.daemon.plist";
  }

  SidecarState state_;
};

// ensure_local_daemon first starts the fake engine as a child, and enabling must stop it. The
// replaced sleep records each wait: 25 pauses of 300 ms give at most 7.5 s of polling for the
// service to come up.
TEST_F(AlwaysOnServiceTest, EnablingOnLinuxInstallsAndStartsAUserUnitAfterStoppingTheChild) {
  ship_fake_engine();
  use_real_pauses();
  ASSERT_EQ(ensure_local_daemon(env_, &state_), true);
  const int child =
      state_.with_slot([](auto& slot) { return static_cast<int>(slot.child->pid()); });
  int probes = 0;
  env_.sleep = [&](std::chrono::milliseconds pause) {
    EXPECT_EQ(pause, std::chrono::milliseconds(300));
    ++probes;
  };

  EXPECT_EQ(set_launchd_autostart(env_, &state_, true), true);
  EXPECT_FALSE(process_exists(child));
  EXPECT_EQ(probes, 25);  // the stand-in starts nothing, so the wait runs out; still true
  const auto engine = *env_.executable_dir / "quorvell-daemon";
  // The written unit must equal the text for the engine in executable_dir,
  // engine_environment(env_) and log files under the engine home's logs directory.
  EXPECT_EQ(read_text(unit()), *systemd_unit_text({engine, engine_environment(env_),
                                                   engine_home() / "logs" / "daemon.stdout.log",
                                                   engine_home() / "logs" / "daemon.stderr.log"}));
  EXPECT_TRUE(std::filesystem::is_directory(engine_home() / "logs"));
  EXPECT_TRUE(get_connection_status(env_).launchd_installed);

  // Enabling again rewrites the unit and loads it again.
  write_text(unit(), "stale");
  EXPECT_EQ(set_launchd_autostart(env_, &state_, true), true);
  EXPECT_NE(read_text(unit()), "stale");
  const std::vector<std::string> load{"systemctl --user daemon-reload",
                                      "systemctl --user enable quorvell-daemon.service",
                                      "systemctl --user restart quorvell-daemon.service"};
  std::vector<std::string> twice = load;
  twice.insert(twice.end(), load.begin(), load.end());
  // Each enable runs daemon-reload, enable and restart in that order, so two enables record the
  // three commands twice.
  EXPECT_EQ(stand_in_calls(), twice);
}

TEST_F(AlwaysOnServiceTest, DisablingOnLinuxStopsAndRemovesTheUnit) {
  std::filesystem::create_directories(unit().parent_path());
  write_text(unit(), "[Unit]\n");
  // Disabling returns the new setting, false. It deletes the unit, then runs disable --now
  // followed by daemon-reload.
  EXPECT_EQ(set_launchd_autostart(env_, &state_, false), false);
  EXPECT_FALSE(std::filesystem::exists(unit()));
  EXPECT_FALSE(get_connection_status(env_).launchd_installed);
  EXPECT_EQ(stand_in_calls(),
            (std::vector<std::string>{"systemctl --user disable --now quorvell-daemon.service",
                                      "systemctl --user daemon-reload"}));

  // Never installed: false and no error, even though systemctl complains.
  refuse("systemctl", "disable");
  EXPECT_EQ(set_launchd_autostart(env_, &state_, false), false);
}

TEST_F(AlwaysOnServiceTest, ReportsWhatTheServiceManagerRefuses) {
  ship_fake_engine();
  refuse("systemctl", "enable");
  // The error combines the failing command with what the program printed.
  EXPECT_EQ(set_launchd_autostart(env_, &state_, true).error(),
            "systemctl --user enable failed: systemctl refused enable");

  env_.platform = HostPlatform::macos;
  refuse("launchctl", "bootstrap");
  EXPECT_EQ(set_launchd_autostart(env_, &state_, true).error(),
            "launchctl bootstrap failed: launchctl refused bootstrap");

  // Without the launchctl program, starting it fails and the OS error text is returned.
  std::filesystem::remove(root_.path() / "stand-ins" / "launchctl");
  const auto missing = set_launchd_autostart(env_, &state_, true);
  EXPECT_EQ(missing.error(), "No such file or directory");
}

// The home path contains "&", so the plist shows escaping in the log paths. Enabling boots out any
// earlier agent before bootstrapping it in gui/<uid>, and disabling boots it out and deletes the
// plist.
TEST_F(AlwaysOnServiceTest, OnMacosALaunchAgentIsBootstrappedInTheUsersDomain) {
  env_.platform = HostPlatform::macos;
  env_.quorvell_home_var = (root_.path() / "data & more").string();
  ship_fake_engine("quorvell-daemon-x86_64-apple-darwin");
  EXPECT_EQ(set_launchd_autostart(env_, &state_, true), true);
  const auto text = read_text(plist());
  EXPECT_EQ(text,
            launchd_plist_text({*env_.executable_dir / "quorvell-daemon-x86_64-apple-darwin",
                                engine_environment(env_),
                                root_.path() / "data & more" / "logs" / "daemon.stdout.log",
                                root_.path() / "data & more" / "logs" / "daemon.stderr.log"}));
  EXPECT_NE(text.find("data &amp; more"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(root_.path() / "data & more" / "logs"));

  EXPECT_EQ(set_launchd_autostart(env_, &state_, false), false);
  EXPECT_FALSE(std::filesystem::exists(plist()));
  const std::string domain = "gui/" + current_uid();
  EXPECT_EQ(stand_in_calls(), (std::vector<std::string>{
                                  "launchctl bootout " + domain + " " + plist().string(),
                                  "launchctl bootstrap " + domain + " " + plist().string(),
                                  "launchctl bootout " + domain + " " + plist().string(),
                              }));
}

// Without an engine binary, enabling fails with a fixed message on both platforms before any file
// is written or command run.
TEST_F(AlwaysOnServiceTest, WithoutAnEngineNothingIsInstalled) {
  for (const auto platform : {HostPlatform::gnu_linux, HostPlatform::macos}) {
    env_.platform = platform;
    EXPECT_EQ(set_launchd_autostart(env_, &state_, true).error(),
              "当前构建未包含内嵌 quorvell-daemon，请通过正式 DMG 安装后开启");
  }
  EXPECT_FALSE(std::filesystem::exists(unit()));
  EXPECT_FALSE(std::filesystem::exists(plist()));
  EXPECT_TRUE(stand_in_calls().empty());
}

}  // namespace
}  // namespace quorvell::daemon_health
