/*
 * Checks how a SupervisorEnv resolves the engine home, the service file path, the search PATH, the
 * engine binary, the bundled web page, the auth token and the logs folder. Pure path rules are
 * tested on a bare SupervisorEnv. Lookups that touch files use the SupervisorTest fixture, whose
 * env_ has an executable_dir and a home inside a temporary root.
 */
#include "daemon_health/engine_home.h"

#include <gtest/gtest.h>

#include "daemon_health/desktop_config.h"
#include "supervisor_fixture.h"

namespace quorvell::daemon_health {
namespace {

using testing::read_text;
using testing::write_text;

// QUORVELL_HOME is used verbatim, leading space included, whenever it has any non-white-space
// character. Blank or unset falls back to user_home/.quorvell, and without a user home to the
// relative ./.quorvell.
TEST(EngineHomeTest, HomeFollowsQuorvellHomeWhenItHasVisibleText) {
  const struct {
    std::optional<std::string> variable;
    std::optional<std::filesystem::path> user_home;
    std::filesystem::path home;
  } cases[] = {
      {std::nullopt, "/home/ann", "/home/ann/.quorvell"},
      {"/data/q", "/home/ann", "/data/q"},
      {" /data/q", "/home/ann", " /data/q"},  // used exactly as set
      {"  \t", "/home/ann", "/home/ann/.quorvell"},
      {"", "/home/ann", "/home/ann/.quorvell"},
      {std::nullopt, std::nullopt, "./.quorvell"},
  };
  for (const auto& c : cases) {
    SupervisorEnv env;
    env.quorvell_home_var = c.variable;
    env.user_home = c.user_home;
    // value_or labels unset rows in the failure output.
    EXPECT_EQ(quorvell_home(env), c.home) << c.variable.value_or("<unset>");
  }
}

// The platform picks the file: macOS uses a LaunchAgents plist and Linux a systemd user unit. The
// unit goes under xdg_config_home when that is set, else under ~/.config.
TEST(EngineHomeTest, ServiceFilePathIgnoresQuorvellHome) {
  SupervisorEnv env;
  env.user_home = "/home/ann";
  env.quorvell_home_var = "/data/q";
  env.platform = HostPlatform::macos;
  EXPECT_EQ(launchd_plist_path(env), "/home/ann/Library/LaunchAgents/com.quorvell.daemon.plist");
  env.platform = HostPlatform::gnu_linux;
  EXPECT_EQ(launchd_plist_path(env), "/home/ann/.config/systemd/user/quorvell-daemon.service");
  env.xdg_config_home = "/cfg";
  EXPECT_EQ(launchd_plist_path(env), "/cfg/systemd/user/quorvell-daemon.service");
}

// Ten fixed directories come first, with home-relative ones built from user_home. The inherited
// PATH is appended after a colon only when it is non-empty, so unset and "" give the same string,
// and duplicates such as /usr/bin are kept.
TEST(EngineHomeTest, EngineSearchPathListsTenDirectoriesThenTheInheritedOne) {
  SupervisorEnv env;
  env.user_home = "/home/ann";
  const std::string ten =
      "/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:/home/ann/.local/bin:/home/ann/.cargo/bin:"
      "/home/ann/.codebuddy/bin:/home/ann/.opencode/bin:/home/ann/.gemini/antigravity/bin:"
      "/Applications/Codex.app/Contents/Resources";
  EXPECT_EQ(expanded_path_env(env), ten);
  env.path_var = "";
  EXPECT_EQ(expanded_path_env(env), ten);
  env.path_var = "/usr/bin:/x";
  EXPECT_EQ(expanded_path_env(env), ten + ":/usr/bin:/x");
}

class EngineFilesTest : public testing::SupervisorTest {
 protected:
  std::filesystem::path bin() const { return *env_.executable_dir; }
};

// Candidate names depend on the platform, and a directory never matches. The plain name
// "quorvell-daemon" wins over the target-triple name once both exist. Without an executable_dir
// nothing is found.
TEST_F(EngineFilesTest, FindsTheEngineByItsNamesInOrder) {
  EXPECT_EQ(find_sidecar_binary(env_), std::nullopt);

  write_text(bin() / "quorvell-daemon-x86_64-unknown-linux-gnu", "");
  EXPECT_EQ(find_sidecar_binary(env_), bin() / "quorvell-daemon-x86_64-unknown-linux-gnu");
  env_.platform = HostPlatform::macos;  // the Linux name is not tried there
  EXPECT_EQ(find_sidecar_binary(env_), std::nullopt);

  write_text(bin() / "quorvell-daemon-x86_64-apple-darwin", "");
  EXPECT_EQ(find_sidecar_binary(env_), bin() / "quorvell-daemon-x86_64-apple-darwin");
  std::filesystem::create_directory(bin() / "quorvell-daemon");  // a directory is skipped
  EXPECT_EQ(find_sidecar_binary(env_), bin() / "quorvell-daemon-x86_64-apple-darwin");
  std::filesystem::remove(bin() / "quorvell-daemon");
  write_text(bin() / "quorvell-daemon", "");
  EXPECT_EQ(find_sidecar_binary(env_), bin() / "quorvell-daemon");

  env_.executable_dir.reset();
  EXPECT_EQ(find_sidecar_binary(env_), std::nullopt);
}

// Each newly created candidate must be returned over those already present. With all three
// present, root_/Resources/web-dist wins, then bin/resources/web-dist, then bin/web-dist.
TEST_F(EngineFilesTest, FindsTheBundledPageInOrder) {
  EXPECT_EQ(find_bundled_web_dist(env_), std::nullopt);
  const std::filesystem::path candidates[] = {bin() / "web-dist", bin() / "resources" / "web-dist",
                                              root_.path() / "Resources" / "web-dist"};
  for (const auto& candidate : candidates) {
    std::filesystem::create_directories(candidate);
    EXPECT_EQ(find_bundled_web_dist(env_), candidate);
  }
}

// A missing token file is an error whose text names the path and the system message.
TEST_F(EngineFilesTest, ReadsTheTokenOfTheActiveEngine) {
  const auto token_file = engine_home() / "auth.token";
  const auto read = read_auth_token(env_);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "Failed to read " + token_file.string() + ": No such file or directory");

  std::filesystem::create_directories(engine_home());
  // Local mode reads the file even when a remote token is saved. Remote mode uses its own token
  // unless it is empty, and then falls back to the file. File contents are trimmed on both sides,
  // and an empty file yields "" rather than an error.
  const struct {
    DesktopConfig config;
    std::string file;
    std::string token;
  } cases[] = {
      {{"local", "", "remote-token"}, "qv_local\n", "qv_local"},
      {{"remote", "https://r.example", "remote-token"}, "qv_local", "remote-token"},
      {{"remote", "https://r.example", ""}, " qv_local \n", "qv_local"},
      {{"local", "", ""}, "", ""},
  };
  for (const auto& c : cases) {
    // The config is saved first because read_auth_token takes the mode from the saved file.
    ASSERT_TRUE(save_desktop_config(env_, c.config));
    write_text(token_file, c.file);
    EXPECT_EQ(read_auth_token(env_), c.token) << c.config.mode << " " << c.file;
  }

  // Bytes that are not valid UTF-8 fail the read with a distinct error text.
  write_text(token_file, "qv_\xFF");
  EXPECT_EQ(read_auth_token(env_).error(),
            "Failed to read " + token_file.string() + ": stream did not contain valid UTF-8");
}

// The logs directory must exist before the file browser is asked to open it. The launch runs
// asynchronously, so the recorded call is polled with eventually.
TEST_F(EngineFilesTest, OpensTheLogsFolderInTheFileBrowser) {
  install_stand_in("xdg-open");
  open_logs_folder(env_);
  EXPECT_TRUE(std::filesystem::is_directory(engine_home() / "logs"));
  ASSERT_TRUE(testing::eventually([&] { return !stand_in_calls().empty(); }));
  EXPECT_EQ(stand_in_calls(),
            std::vector<std::string>{"xdg-open " + (engine_home() / "logs").string()});
}

}  // namespace
}  // namespace quorvell::daemon_health
