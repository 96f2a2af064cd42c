/*
 * Tells whether any process still belongs to a process group by reading /proc/<pid>/stat for each
 * entry of /proc and skipping zombies. It also waits for such a group to empty by repeating that
 * scan every 50 ms until none is left or the time limit passes.
 */
#include "process_group.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace quorvell::engine::testing {

bool group_has_live_process(pid_t group) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    std::ifstream file(entry.path() / "stat");
    std::string line;
    if (!std::getline(file, line)) continue;
    // After the command name in parentheses: state, parent, process group.
    const auto close = line.rfind(')');
    // rfind rather than find, because the command name may itself contain ')' and only the last
    // one closes it.
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    char state = 0;
    long parent = 0;
    long process_group = 0;
    if (fields >> state >> parent >> process_group && process_group == group && state != 'Z') return true;
  }
  return false;
}

bool group_ends_within(pid_t group, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (group_has_live_process(group)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace quorvell::engine::testing
