/*
 * Binds the engine supervisor to the running application: each entry point builds a SupervisorEnv
 * from app state, reaches the shared SidecarState and forwards to the supervisor functions,
 * sending tooltip text to the tray.
 */
#include "daemon_health/lifecycle.h"

#include "daemon_health/connection_switch.h"
#include "daemon_health/managed_engine.h"
#include "daemon_health/sidecar_state.h"

namespace quorvell::daemon_health {

SupervisorEnv supervisor_env(const platform::App& app) {
  const auto registered = app.state<SupervisorEnv>();
  // A registered env is copied, so replacing its sleep below changes only this copy.
  SupervisorEnv env = registered ? *registered : SupervisorEnv::from_process();
  // A sleep that the registered env brings is kept; otherwise pauses go through the runtime.
  if (!registered || !registered->sleep) {
    env.sleep = [app](std::chrono::milliseconds pause) { (void)app.runtime().sleep_for(pause); };
  }
  return env;
}

void update_tray_tooltip(const platform::App& app, const std::string& text) {
  const auto tray = app.tray_by_id(kTrayId);
  if (!tray) return;
  (void)tray->set_tooltip(text);
}

void spawn_startup_daemon_bootstrap(platform::App app) {
  app.runtime().spawn([app] {
    run_startup_bootstrap(supervisor_env(app), app.state<SidecarState>().get(),
                          [&app](const std::string& text) { update_tray_tooltip(app, text); });
  });
}

void stop_managed_sidecar(const platform::App& app) {
  close_managed_sidecar(app.state<SidecarState>().get());
}

std::expected<void, std::string> trigger_backup(const platform::App& app) {
  return trigger_backup(supervisor_env(app));
}

}  // namespace quorvell::daemon_health
