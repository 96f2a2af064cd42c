/*
 * Starts and watches the shell's own engine child. ensure_local_daemon probes the local URL and
 * finds the bundled executable. Under the locked SidecarState slot it then starts a child, but
 * only when none is running and starting is still allowed, and afterwards polls health without the
 * lock. Stopping takes the child out of the slot and kills it. Closing first marks the slot
 * closed, so no later start can slip in.
 */
#include "daemon_health/managed_engine.h"

#include "daemon_health/engine_home.h"
#include "daemon_health/health_probe.h"

namespace quorvell::daemon_health {
namespace {

// 40 probes with 350 ms pauses plus the final probe give the engine about 14 seconds to answer.
constexpr int kHealthProbes = 40;
constexpr std::chrono::milliseconds kProbePause{350};

std::expected<ChildProcess, std::string> start_engine(const SupervisorEnv& env,
                                                      const std::filesystem::path& engine) {
  std::error_code ignored;
  // A failure to create the log directory is ignored; only the spawn's error is returned.
  std::filesystem::create_directories(logs_dir(env), ignored);
  SpawnRequest request;
  request.program = engine;
  request.environment = engine_environment(env);
  request.output_log = logs_dir(env) / "sidecar.log";
  auto child = ChildProcess::spawn(request);
  if (!child) {
    return std::unexpected("Failed to launch embedded daemon " + engine.string() + ": " +
                           child.error());
  }
  return child;
}

// Check-start-store under one hold of the lock: starts a child only when none is running.
std::expected<void, std::string> start_unless_running(const SupervisorEnv& env, SidecarState& state,
                                                      const std::filesystem::path& engine) {
  return state.with_slot(
      [&](SidecarSlot& slot) -> std::expected<void, std::string> {
        // After close_managed_sidecar nothing starts, though the caller still goes on to wait for
        // health.
        if (slot.closed) return {};
        if (slot.child) {
          const auto ended = slot.child->try_wait();
          // A child that the check reports still running is kept; one that ended, or whose check
          // failed, is dropped and replaced.
          if (ended && !*ended) return {};
          slot.child.reset();
        }
        auto child = start_engine(env, engine);
        if (!child) return std::unexpected(child.error());
        state.store(slot, std::move(*child));
        return {};
      });
}

bool wait_for_health(const SupervisorEnv& env) {
  for (int probe = 0; probe < kHealthProbes; ++probe) {
    if (is_url_healthy(env.local_base_url())) return true;
    env.sleep(kProbePause);
  }
  // One last probe after the final pause, so an engine that came up during it still counts.
  return is_url_healthy(env.local_base_url());
}

}  // namespace

std::vector<std::pair<std::string, std::string>> engine_environment(const SupervisorEnv& env) {
  std::vector<std::pair<std::string, std::string>> variables{
      {"QUORVELL_HOME", quorvell_home(env).string()},
      {"QUORVELL_HOST", "0.0.0.0"},
      {"QUORVELL_PORT", std::to_string(env.local_port)},
  };
  if (const auto web_dist = find_bundled_web_dist(env)) {
    variables.emplace_back("QUORVELL_WEB_DIST_DIR", web_dist->string());
  }
  variables.emplace_back("PATH", expanded_path_env(env));
  return variables;
}

std::expected<bool, std::string> ensure_local_daemon(const SupervisorEnv& env,
                                                     SidecarState* state) {
  if (is_url_healthy(env.local_base_url())) return true;
  const auto engine = find_sidecar_binary(env);
  if (!engine) return false;
  if (state != nullptr) {
    if (auto started = start_unless_running(env, *state, *engine); !started) {
      return std::unexpected(started.error());
    }
  }
  // The wait runs outside the lock, so a concurrent stop or close is not held up by probes.
  return wait_for_health(env);
}

void stop_managed_sidecar(SidecarState* state) {
  if (state == nullptr) return;
  state->with_slot([](SidecarSlot& slot) {
    if (!slot.child) return;
    std::optional<ChildProcess> child = std::exchange(slot.child, std::nullopt);
    child->kill_and_wait();
  });
}

void close_managed_sidecar(SidecarState* state) {
  if (state == nullptr) return;
  state->with_slot([](SidecarSlot& slot) { slot.closed = true; });
  stop_managed_sidecar(state);
}

}  // namespace quorvell::daemon_health
