/*
 * Turns the always-on engine service on or off for the current user, using a launch agent on macOS
 * and a systemd user unit otherwise. Enabling runs in this order: find the bundled engine, stop
 * the shell's own engine child, create the logs and service directories, render and atomically
 * write the service file, load it, then poll the local health URL. Disabling unloads first and
 * then deletes the file. The returned bool is the resulting autostart state.
 */
#include "daemon_health/launch_agent.h"

#include "daemon_health/engine_home.h"
#include "daemon_health/file_io.h"
#include "daemon_health/health_probe.h"
#include "daemon_health/launchd_agent.h"
#include "daemon_health/managed_engine.h"
#include "daemon_health/systemd_unit.h"

namespace quorvell::daemon_health {
namespace {

// 25 probes with a 300 ms pause after each failed one give about 7.5 s of pauses, plus up to 3 s
// per probe, so the wait is at most 82.5 s.
constexpr int kServiceProbes = 25;
constexpr std::chrono::milliseconds kServiceProbePause{300};

std::string launch_domain() {
  // Example: uid 501 gives "gui/501".
  return "gui/" + current_uid();
}

ServiceDefinition service_for(const SupervisorEnv& env, const std::filesystem::path& engine) {
  return ServiceDefinition{engine, engine_environment(env), logs_dir(env) / "daemon.stdout.log",
                           logs_dir(env) / "daemon.stderr.log"};
}

std::expected<std::string, std::string> service_file_text(const SupervisorEnv& env,
                                                          const ServiceDefinition& service) {
  if (env.platform == HostPlatform::macos) return launchd_plist_text(service);
  return systemd_unit_text(service);
}

std::expected<void, std::string> load_service(const SupervisorEnv& env,
                                              const std::filesystem::path& file) {
  if (env.platform == HostPlatform::macos) return launchd_load(launch_domain(), file);
  return systemd_load();
}

std::expected<bool, std::string> enable(const SupervisorEnv& env, SidecarState* state) {
  const auto file = launchd_plist_path(env);
  const auto engine = find_sidecar_binary(env);
  if (!engine) {
    return std::unexpected(
        std::string("当前构建未包含内嵌 quorvell-daemon，请通过正式 DMG 安装后开启"));
  }
  // This happens before the service is written and loaded, so the shell's child is gone before the
  // service starts its own engine.
  stop_managed_sidecar(state);
  if (auto made = make_directories(logs_dir(env)); !made) return std::unexpected(made.error());
  if (auto made = make_directories(file.parent_path()); !made) {
    return std::unexpected(made.error());
  }
  const auto text = service_file_text(env, service_for(env, *engine));
  if (!text) return std::unexpected(text.error());
  if (auto written = write_file_atomically(file, *text, 0644); !written) {
    return std::unexpected(written.error());
  }
  if (auto loaded = load_service(env, file); !loaded) return std::unexpected(loaded.error());
  // The result is true even when the engine never turns healthy within the probes; only directory,
  // write and load failures are errors.
  for (int probe = 0; probe < kServiceProbes; ++probe) {
    if (is_url_healthy(env.local_base_url())) break;
    env.sleep(kServiceProbePause);
  }
  return true;
}

std::expected<bool, std::string> disable(const SupervisorEnv& env) {
  const auto file = launchd_plist_path(env);
  if (env.platform == HostPlatform::macos) {
    // Unload results are ignored, so disabling succeeds when nothing was loaded.
    launchd_unload(launch_domain(), file);
  } else {
    systemd_unload();
  }
  std::error_code error;
  // A missing file, or one whose existence cannot be checked, gives false with no error.
  if (!std::filesystem::exists(file, error)) return false;
  // remove returns false without an error when the file vanished in the meantime, and that is not
  // treated as a failure.
  if (!std::filesystem::remove(file, error) && error) return std::unexpected(error.message());
  // systemd_forget runs only after the unit file was actually removed.
  if (env.platform == HostPlatform::gnu_linux) systemd_forget();
  return false;
}

}  // namespace

std::expected<bool, std::string> set_launchd_autostart(const SupervisorEnv& env,
                                                       SidecarState* state, bool enabled) {
  return enabled ? enable(env, state) : disable(env);
}

}  // namespace quorvell::daemon_health
