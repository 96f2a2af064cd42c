#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "daemon_health/supervisor_env.h"

namespace quorvell::daemon_health {

// The whole connection state reported to the page; built fresh on every request.
struct DesktopConnectionStatus {
  std::string mode;
  std::string remote_url;
  std::string remote_token;
  std::string active_base_url;
  bool sidecar_available = false;           // an engine executable ships next to the shell
  std::optional<std::string> sidecar_path;  // its full path
  bool launchd_installed = false;           // the always-on service file exists
  bool daemon_running = false;              // the active base URL answers its health probe
  std::string local_url;                    // the engine the shell starts, on its configured port

  bool operator==(const DesktopConnectionStatus&) const = default;
};

// JSON with the keys in the order of the record; sidecar_path is null when none was found.
[[nodiscard]] nlohmann::ordered_json to_json(const DesktopConnectionStatus& status);

// Loads the configuration, looks for the engine executable and the service file, and probes
// the active base URL. Never fails: every failure reads as not running.
[[nodiscard]] DesktopConnectionStatus get_connection_status(const SupervisorEnv& env);

// "check_daemon_health": whether the active base URL of the stored configuration answers.
[[nodiscard]] bool check_daemon_health(const SupervisorEnv& env);

}  // namespace quorvell::daemon_health
