#pragma once

#include <expected>
#include <string>

#include "daemon_health/sidecar_state.h"
#include "daemon_health/supervisor_env.h"

namespace quorvell::daemon_health {

// "set_launchd_autostart": with `enabled`, stops the shell's own engine child, writes the
// always-on service file (a launch agent on macOS, a systemd user unit on Linux), loads it and
// waits up to 25 probes 300 ms apart for the engine; returns true. Without, unloads and deletes
// the file; returns false. Error texts: the missing-engine text, the system error's text, or
// the service manager's own failure.
[[nodiscard]] std::expected<bool, std::string> set_launchd_autostart(const SupervisorEnv& env,
                                                                     SidecarState* state,
                                                                     bool enabled);

}  // namespace quorvell::daemon_health
