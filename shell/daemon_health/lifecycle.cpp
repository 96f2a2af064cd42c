// Empty until the engine supervisor lands: no start-up task and no engine child yet.
#include "daemon_health/lifecycle.h"

namespace quorvell::daemon_health {

void spawn_startup_daemon_bootstrap(platform::App) {}

void stop_managed_sidecar(const platform::App&) {}

}  // namespace quorvell::daemon_health
