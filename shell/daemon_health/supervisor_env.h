#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quorvell::daemon_health {

// The desktop the shell runs on: it picks the always-on service (a launchd agent or a systemd
// user unit), the program that opens folders and the engine's processor-suffixed file name.
enum class HostPlatform { macos, gnu_linux };

// Everything the supervisor reads from the process and the machine, gathered in one value so
// that tests can point it at temporary homes, free loopback ports and stand-in executables.
struct SupervisorEnv {
  // QUORVELL_HOME as set; nullopt when unset or not valid UTF-8.
  std::optional<std::string> quorvell_home_var;
  // The user's home directory; nullopt when the platform reports none.
  std::optional<std::filesystem::path> user_home;
  // XDG_CONFIG_HOME when set to an absolute path (where systemd looks for user units).
  std::optional<std::filesystem::path> xdg_config_home;
  // Directory of the running shell executable; nullopt when it cannot be found.
  std::optional<std::filesystem::path> executable_dir;
  // The shell's own PATH; nullopt when unset or not valid UTF-8.
  std::optional<std::string> path_var;
  HostPlatform platform = HostPlatform::gnu_linux;
  // Port of the local engine on 127.0.0.1.
  std::uint16_t local_port = 18790;
  // Pause between health probes; tests replace it to run the waits without real time passing.
  std::function<void(std::chrono::milliseconds)> sleep;

  // "http://127.0.0.1:<local_port>": the base URL of the local engine.
  [[nodiscard]] std::string local_base_url() const;
  // "127.0.0.1:<local_port>", as shown in the tray.
  [[nodiscard]] std::string local_address() const;

  // The running process's values. QUORVELL_PORT, when it holds a port number, replaces 18790
  // so that the shell and the engine it starts can be moved off the default port together.
  [[nodiscard]] static SupervisorEnv from_process();
};

}  // namespace quorvell::daemon_health
