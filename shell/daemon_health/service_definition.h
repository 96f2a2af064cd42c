#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quorvell::daemon_health {

// What an always-on service runs: the engine executable, its variables and its two log files.
struct ServiceDefinition {
  std::filesystem::path engine;
  std::vector<std::pair<std::string, std::string>> environment;
  std::filesystem::path stdout_log;
  std::filesystem::path stderr_log;
};

}  // namespace quorvell::daemon_health
