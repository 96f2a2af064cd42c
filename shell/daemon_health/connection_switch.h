#pragma once

#include <expected>
#include <string>

#include "daemon_health/connection_status.h"
#include "daemon_health/sidecar_state.h"
#include "daemon_health/supervisor_env.h"
#include "daemon_health/tray_status.h"

namespace quorvell::daemon_health {

// The start-up task: in remote mode with a URL, probes the server and reports it; otherwise
// reports the start, runs ensure_local_daemon and reports its outcome. Never fails.
void run_startup_bootstrap(const SupervisorEnv& env, SidecarState* state,
                           const TooltipSink& tooltip);

// "set_desktop_connection_config": saves the normalised choice, stops the shell's engine child
// when switching to remote or makes sure the local engine runs when switching to local, then
// reports and returns the fresh status. Fails only when the configuration cannot be saved
// (the system error's text), leaving the running engine as it was.
[[nodiscard]] std::expected<DesktopConnectionStatus, std::string> set_desktop_connection_config(
    const SupervisorEnv& env, SidecarState* state, const std::string& mode,
    const std::string& remote_url, const std::string& remote_token, const TooltipSink& tooltip);

// Asks the active engine for a backup (POST /api/v1/backup/run with its token); the token's
// error text or the HTTP client's error text when nothing could be sent. The answer is ignored.
[[nodiscard]] std::expected<void, std::string> trigger_backup(const SupervisorEnv& env);

}  // namespace quorvell::daemon_health
