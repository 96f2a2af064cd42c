/*
 * Gathers the supervisor's inputs from the process. Environment variables are accepted only as
 * valid UTF-8. The home directory comes from HOME or the password database, and the executable's
 * directory from /proc/self/exe. The platform comes from the build, the port from the environment,
 * and a plain thread sleep serves as the default pause.
 */
#include "daemon_health/supervisor_env.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "daemon_health/text.h"

namespace quorvell::daemon_health {
namespace {

std::optional<std::string> utf8_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

std::optional<std::filesystem::path> user_home_directory() {
  // An empty HOME counts as unset and falls through to the password database.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home);
  }
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // If the 16384-byte buffer is too small or the user has no entry, no home is reported.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return std::filesystem::path(found->pw_dir);
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> running_executable_dir() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // A failed link read leaves executable_dir empty.
  if (error || !executable.has_parent_path()) return std::nullopt;
  return executable.parent_path();
}

std::optional<std::uint16_t> port_variable() {
  const char* value = std::getenv("QUORVELL_PORT");
  if (value == nullptr) return std::nullopt;
  const std::string_view text(value);
  unsigned port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // Only the whole text as a decimal in 1..65535 is accepted: "8080" passes, while "80x", "0",
  // "70000" and "" give nullopt.
  if (error != std::errc() || end != text.data() + text.size() || port == 0 || port > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(port);
}

}  // namespace

std::string SupervisorEnv::local_address() const {
  return "127.0.0.1:" + std::to_string(local_port);
}

std::string SupervisorEnv::local_base_url() const {
  return "http://" + local_address();
}

SupervisorEnv SupervisorEnv::from_process() {
  SupervisorEnv env;
  env.quorvell_home_var = utf8_variable("QUORVELL_HOME");
  env.user_home = user_home_directory();
  // A relative or empty XDG_CONFIG_HOME is ignored.
  if (auto config = utf8_variable("XDG_CONFIG_HOME");
      config && !config->empty() && std::filesystem::path(*config).is_absolute()) {
    env.xdg_config_home = std::filesystem::path(*config);
  }
  env.executable_dir = running_executable_dir();
  env.path_var = utf8_variable("PATH");
#ifdef __APPLE__
  env.platform = HostPlatform::macos;
#else
  env.platform = HostPlatform::gnu_linux;
#endif
  env.local_port = port_variable().value_or(std::uint16_t{18790});
  env.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
  return env;
}

}  // namespace quorvell::daemon_health
