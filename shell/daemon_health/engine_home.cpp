/*
 * Resolves the engine's files and directories from a SupervisorEnv: the engine home, its logs
 * directory and auth token, the service file, the engine executable and web files beside the
 * shell, and the PATH given to engines. Most paths derive from quorvell_home or the user home,
 * with "." used when no home is known. read_auth_token consults the desktop configuration first,
 * so in remote mode the remote token overrides the local token file.
 */
#include "daemon_health/engine_home.h"

#include <unistd.h>

#include <array>
#include <vector>

#include "daemon_health/child_process.h"
#include "daemon_health/desktop_config.h"
#include "daemon_health/file_io.h"
#include "daemon_health/text.h"

namespace quorvell::daemon_health {
namespace {

// A relative "." makes paths resolve against the current working directory when the user home is
// unknown.
std::filesystem::path user_home_or_dot(const SupervisorEnv& env) {
  return env.user_home.value_or(std::filesystem::path("."));
}

// The target triple this shell was built for, as the engine's suffixed file name carries it.
constexpr const char* linux_target_triple() {
#if defined(__x86_64__)
  return "x86_64-unknown-linux-gnu";
#elif defined(__aarch64__)
  return "aarch64-unknown-linux-gnu";
#else
  return "unknown-unknown-linux-gnu";
#endif
}

std::vector<std::string> engine_file_names(const SupervisorEnv& env) {
  // Search order: the plain name first, then the macOS-suffixed name on every platform, then on
  // Linux the name with this build's triple.
  std::vector<std::string> names{"quorvell-daemon", "quorvell-daemon-x86_64-apple-darwin"};
  if (env.platform == HostPlatform::gnu_linux) {
    names.push_back(std::string("quorvell-daemon-") + linux_target_triple());
  }
  return names;
}

}  // namespace

std::filesystem::path quorvell_home(const SupervisorEnv& env) {
  // A value of only white space is ignored, but a value with visible text is used untrimmed.
  if (env.quorvell_home_var && has_visible_text(*env.quorvell_home_var)) {
    return std::filesystem::path(*env.quorvell_home_var);
  }
  return user_home_or_dot(env) / ".quorvell";
}

std::filesystem::path logs_dir(const SupervisorEnv& env) {
  return quorvell_home(env) / "logs";
}

std::string current_uid() {
  // getuid cannot fail, so there is no error path.
  return std::to_string(::getuid());
}

std::expected<std::string, std::string> read_auth_token(const SupervisorEnv& env) {
  const DesktopConfig config = load_desktop_config(env);
  // The normalising load has already trimmed the token, so a token of only spaces counts as empty
  // and the file is read instead.
  if (config.mode == "remote" && !config.remote_token.empty()) return config.remote_token;

  const auto path = quorvell_home(env) / "auth.token";
  const auto failed = [&](const std::string& error) {
    return std::unexpected("Failed to read " + path.string() + ": " + error);
  };
  const auto text = read_file(path);
  if (!text) return failed(text.error());
  // The UTF-8 check runs before the Unicode-aware trim; for example "abc\n" becomes "abc".
  if (!is_valid_utf8(*text)) return failed("stream did not contain valid UTF-8");
  return trim_unicode_whitespace(*text);
}

void open_logs_folder(const SupervisorEnv& env) {
  std::error_code ignored;
  // The error is ignored, and the opener is still launched when creation fails.
  std::filesystem::create_directories(logs_dir(env), ignored);
  // The spawn result is discarded, so a missing opener goes unreported.
  const char* program = env.platform == HostPlatform::macos ? "open" : "xdg-open";
  (void)spawn_detached(program, {logs_dir(env).string()});
}

std::filesystem::path launchd_plist_path(const SupervisorEnv& env) {
  if (env.platform == HostPlatform::macos) {
    return user_home_or_dot(env) / "Library" / "LaunchAgents" / "com.quorvell.daemon.plist";
  }
  // XDG_CONFIG_HOME is used as given when present, else ~/.config; QUORVELL_HOME plays no part.
  const auto config_home = env.xdg_config_home.value_or(user_home_or_dot(env) / ".config");
  return config_home / "systemd" / "user" / "quorvell-daemon.service";
}

std::optional<std::filesystem::path> find_sidecar_binary(const SupervisorEnv& env) {
  if (!env.executable_dir) return std::nullopt;
  for (const auto& name : engine_file_names(env)) {
    const auto candidate = *env.executable_dir / name;
    std::error_code error;
    // The error_code overload turns permission or lookup errors into "not a file" instead of
    // throwing, so the search moves on to the next name.
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> find_bundled_web_dist(const SupervisorEnv& env) {
  if (!env.executable_dir) return std::nullopt;
  const auto& dir = *env.executable_dir;
  std::vector<std::filesystem::path> candidates;
  // The ../Resources candidate comes first and is added only when the executable directory has a
  // parent.
  if (dir.has_parent_path()) candidates.push_back(dir.parent_path() / "Resources" / "web-dist");
  candidates.push_back(dir / "resources" / "web-dist");
  candidates.push_back(dir / "web-dist");
  for (const auto& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_directory(candidate, error)) return candidate;
  }
  return std::nullopt;
}

std::string expanded_path_env(const SupervisorEnv& env) {
  const auto home = user_home_or_dot(env);
  // These are listed first so they win over same-named programs in the inherited PATH.
  const std::array<std::string, 10> directories{
      "/opt/homebrew/bin",
      "/usr/local/bin",
      "/usr/bin",
      "/bin",
      (home / ".local/bin").string(),
      (home / ".cargo/bin").string(),
      (home / ".codebuddy/bin").string(),
      (home / ".opencode/bin").string(),
      (home / ".gemini/antigravity/bin").string(),
      "/Applications/Codex.app/Contents/Resources",
  };
  std::string joined;
  for (const auto& directory : directories) {
    if (!joined.empty()) joined += ':';
    joined += directory;
  }
  // An empty PATH is not appended, because a trailing ":" would add an empty entry, which means
  // the current directory.
  if (env.path_var && !env.path_var->empty()) joined += ":" + *env.path_var;
  return joined;
}

}  // namespace quorvell::daemon_health
