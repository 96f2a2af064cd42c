/*
 * Decides which engine the shell talks to and keeps the tray tooltip in step. At start-up it
 * either probes a configured remote server or starts the local engine. When the page changes the
 * choice, the choice is saved first, then the engine is stopped or started, and the fresh status
 * is reported. Backups go to whichever base URL the stored configuration makes active.
 */
#include "daemon_health/connection_switch.h"

#include "daemon_health/desktop_config.h"
#include "daemon_health/engine_home.h"
#include "daemon_health/health_probe.h"
#include "daemon_health/http_client.h"
#include "daemon_health/managed_engine.h"

namespace quorvell::daemon_health {
namespace {

// There are four outcomes: remote reachable or temporarily unreachable, and local online or not
// ready.
std::string tooltip_for(const SupervisorEnv& env, const DesktopConnectionStatus& status) {
  if (status.mode == "remote") {
    return status.daemon_running
               ? tray_status::remote_connected(status.active_base_url)
               : tray_status::remote_temporarily_unreachable(status.active_base_url);
  }
  return status.daemon_running ? tray_status::local_online(env) : tray_status::kLocalNotReady;
}

}  // namespace

void run_startup_bootstrap(const SupervisorEnv& env, SidecarState* state,
                           const TooltipSink& tooltip) {
  const DesktopConfig config = load_desktop_config(env);
  // A remote mode with an empty URL falls through to starting the local engine.
  if (config.mode == "remote" && !config.remote_url.empty()) {
    tooltip(is_url_healthy(config.remote_url) ? tray_status::remote_connected(config.remote_url)
                                              : tray_status::remote_unreachable(config.remote_url));
    return;
  }
  tooltip(tray_status::kStarting);
  // ensure_local_daemon can give three outcomes: an error text gives start_failed, false gives the
  // no-engine text and true gives local online.
  const auto running = ensure_local_daemon(env, state);
  if (!running) {
    tooltip(tray_status::start_failed(running.error()));
  } else {
    tooltip(*running ? tray_status::local_online(env) : tray_status::kNoLocalEngine);
  }
}

std::expected<DesktopConnectionStatus, std::string> set_desktop_connection_config(
    const SupervisorEnv& env, SidecarState* state, const std::string& mode,
    const std::string& remote_url, const std::string& remote_token, const TooltipSink& tooltip) {
  // Loading first keeps any stored fields that this call does not set.
  DesktopConfig config = load_desktop_config(env);
  config.mode = mode;
  config.remote_url = remote_url;
  config.remote_token = remote_token;
  // The mode check below reads the normalised value, not the raw argument.
  config = normalize_desktop_config(config);
  // A failed save returns before the engine is touched.
  if (auto saved = save_desktop_config(env, config); !saved) {
    return std::unexpected(saved.error());
  }
  if (config.mode == "remote") {
    stop_managed_sidecar(state);
  } else {
    (void)ensure_local_daemon(env, state);  // the status below shows the outcome
  }
  // The status is read back from the saved file and probed again, so it reflects what was actually
  // stored and started.
  DesktopConnectionStatus status = get_connection_status(env);
  tooltip(tooltip_for(env, status));
  return status;
}

std::expected<void, std::string> trigger_backup(const SupervisorEnv& env) {
  // The URL comes from the stored configuration, so a remote mode sends the backup to the remote
  // server with the local token.
  const std::string url = active_base_url(env, load_desktop_config(env));
  const auto token = read_auth_token(env);
  if (!token) return std::unexpected(token.error());
  HttpRequest request;
  request.method = "POST";
  request.url = url + "/api/v1/backup/run";
  request.headers.push_back("Authorization: Bearer " + *token);
  const auto sent = send_http(request);
  // Only a send failure is an error; the HTTP status of the answer is not inspected.
  if (!sent) return std::unexpected(sent.error());
  return {};
}

}  // namespace quorvell::daemon_health
