/*
 * Builds the connection state that the page and the tray read. It loads the stored configuration,
 * looks for a bundled engine executable and the service file, and probes the active base URL. It
 * then serialises the record as ordered JSON.
 */
#include "daemon_health/connection_status.h"

#include <nlohmann/json.hpp>

#include "daemon_health/desktop_config.h"
#include "daemon_health/engine_home.h"
#include "daemon_health/health_probe.h"
#include "daemon_health/text.h"

namespace quorvell::daemon_health {

// Every field is written, the remote token included, so the page gets back exactly what is stored.
nlohmann::ordered_json to_json(const DesktopConnectionStatus& status) {
  nlohmann::ordered_json json;
  json["mode"] = status.mode;
  json["remote_url"] = status.remote_url;
  json["remote_token"] = status.remote_token;
  json["active_base_url"] = status.active_base_url;
  json["sidecar_available"] = status.sidecar_available;
  // A missing executable becomes JSON null rather than an empty string.
  json["sidecar_path"] =
      status.sidecar_path ? nlohmann::ordered_json(*status.sidecar_path) : nullptr;
  json["launchd_installed"] = status.launchd_installed;
  json["daemon_running"] = status.daemon_running;
  json["local_url"] = status.local_url;
  return json;
}

DesktopConnectionStatus get_connection_status(const SupervisorEnv& env) {
  const DesktopConfig config = load_desktop_config(env);
  DesktopConnectionStatus status;
  status.mode = config.mode;
  status.remote_url = config.remote_url;
  status.remote_token = config.remote_token;
  // This may be the remote URL or the local one, depending on the configuration's mode.
  status.active_base_url = active_base_url(env, config);
  status.local_url = env.local_base_url();
  if (const auto sidecar = find_sidecar_binary(env)) {
    status.sidecar_available = true;
    status.sidecar_path = lossy_utf8(sidecar->string());
  }
  // This probes the active URL, so in remote mode it reports the remote server, not a local
  // engine.
  status.daemon_running = is_url_healthy(status.active_base_url);
  std::error_code error;
  // The error_code overload turns a missing or unreadable path into false instead of throwing.
  status.launchd_installed = std::filesystem::is_regular_file(launchd_plist_path(env), error);
  return status;
}

bool check_daemon_health(const SupervisorEnv& env) {
  return is_url_healthy(active_base_url(env, load_desktop_config(env)));
}

}  // namespace quorvell::daemon_health
