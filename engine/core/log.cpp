/*
 * Serialises log writes with a function-local mutex so concurrent lines never interleave, and
 * flushes each line at once.
 */
#include "core/log.hpp"

#include <cstdio>
#include <mutex>

#include "core/clock.hpp"

namespace quorvell::engine {

void log_line(const std::string& text) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::string line = now_iso() + " " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace quorvell::engine
