// The engine supervisor's part in the running application: start-up, exit, tray status, backup.
#pragma once

#include <expected>
#include <string>

#include "daemon_health/supervisor_env.h"
#include "platform/app.h"

namespace quorvell::daemon_health {

// The tray whose tooltip reports the engine's state.
inline constexpr const char* kTrayId = "quorvell-tray";

// What the supervisor works with: the SupervisorEnv registered as application state (tests
// register one), else the running process's; its pauses end early when the runtime shuts down.
[[nodiscard]] SupervisorEnv supervisor_env(const platform::App& app);

// Sets the tooltip of the tray "quorvell-tray"; nothing when there is none, failures ignored.
void update_tray_tooltip(const platform::App& app, const std::string& text);

// Starts the engine start-up task on the runtime and returns at once.
void spawn_startup_daemon_bootstrap(platform::App app);

// At exit: kills and reaps the engine child that the shell started, if any, and lets no later
// start happen. An engine run by the always-on service is left alone.
void stop_managed_sidecar(const platform::App& app);

// Asks the active engine for a backup now (run it on the runtime); the token's or the HTTP
// client's error text when nothing could be sent.
[[nodiscard]] std::expected<void, std::string> trigger_backup(const platform::App& app);

}  // namespace quorvell::daemon_health
