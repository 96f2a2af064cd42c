// The engine supervisor's part in start-up and exit.
#pragma once

#include "platform/app.h"

namespace quorvell::daemon_health {

// Starts the engine start-up task on the runtime and returns at once.
void spawn_startup_daemon_bootstrap(platform::App app);

// Kills and reaps the engine child that the shell started, if any.
void stop_managed_sidecar(const platform::App& app);

}  // namespace quorvell::daemon_health
