#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "daemon_health/supervisor_env.h"

namespace quorvell::daemon_health {

// The engine home: QUORVELL_HOME exactly as set when it has visible text, else ".quorvell" in
// the user's home directory ("." when there is none).
[[nodiscard]] std::filesystem::path quorvell_home(const SupervisorEnv& env);

// The "logs" directory of the engine home.
[[nodiscard]] std::filesystem::path logs_dir(const SupervisorEnv& env);

// The current user's numeric id, in decimal.
[[nodiscard]] std::string current_uid();

// The bearer token of the active engine: the remote token in remote mode when one is set, else
// the trimmed content of auth.token in the engine home, or "Failed to read {path}: {error}".
[[nodiscard]] std::expected<std::string, std::string> read_auth_token(const SupervisorEnv& env);

// Creates the logs directory and opens it in the system file browser; failures are ignored.
void open_logs_folder(const SupervisorEnv& env);

// Where the always-on service file lives: the launch-agent property list
// (~/Library/LaunchAgents/com.quorvell.daemon.plist) on macOS, the systemd user unit
// (<config home>/systemd/user/quorvell-daemon.service) on Linux. Ignores QUORVELL_HOME.
[[nodiscard]] std::filesystem::path launchd_plist_path(const SupervisorEnv& env);

// The engine executable next to the shell: "quorvell-daemon", else
// "quorvell-daemon-x86_64-apple-darwin", else on Linux the name with this machine's target
// triple; only regular files count. Nothing when none is there.
[[nodiscard]] std::optional<std::filesystem::path> find_sidecar_binary(const SupervisorEnv& env);

// The workbench page's built files shipped with the shell: "../Resources/web-dist",
// "resources/web-dist" or "web-dist" beside the executable, the first that is a directory.
[[nodiscard]] std::optional<std::filesystem::path> find_bundled_web_dist(const SupervisorEnv& env);

// The search path given to every engine the shell starts: ten well-known program directories
// joined by ":", followed by ":" and the shell's own PATH when that is set and not empty.
[[nodiscard]] std::string expanded_path_env(const SupervisorEnv& env);

}  // namespace quorvell::daemon_health
