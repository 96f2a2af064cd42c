#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "daemon_health/sidecar_state.h"
#include "daemon_health/supervisor_env.h"

namespace quorvell::daemon_health {

// The variables given to every engine the shell starts or installs: QUORVELL_HOME,
// QUORVELL_HOST "0.0.0.0", QUORVELL_PORT, QUORVELL_WEB_DIST_DIR (only when the page ships with
// the shell) and PATH, in that order.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> engine_environment(
    const SupervisorEnv& env);

// Makes sure the local engine answers: true at once when it already does; false at once when
// no engine executable ships with the shell; otherwise starts the shell's own engine child
// unless one is still running in `state` (at most one child, whatever the number of callers)
// and waits for health: 40 probes 350 ms apart, then a last probe. "Failed to launch embedded
// daemon {path}: {error}" when the start fails. With `state` null nothing is started.
[[nodiscard]] std::expected<bool, std::string> ensure_local_daemon(const SupervisorEnv& env,
                                                                   SidecarState* state);

// Kills and reaps the engine child held in `state` and empties the slot; an engine that the
// shell did not start is never touched. Does nothing with `state` null.
void stop_managed_sidecar(SidecarState* state);

// At exit: refuses every later start, then stops the engine child, so that a start-up task still
// running cannot leave an engine behind once the shell is gone.
void close_managed_sidecar(SidecarState* state);

}  // namespace quorvell::daemon_health
