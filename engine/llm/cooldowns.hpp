#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace quorvell::engine::llm {

// Which (provider, model) pairs are cooling down after a failure, and until when. Kept in memory
// only: a restart forgets them. Safe to use from any thread.
class Cooldowns {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  void cool(const std::string& provider_id, const std::string& model, TimePoint until);
  void clear(const std::string& provider_id, const std::string& model);
  void clear_all();
  // Whole seconds left (rounded up) at `now`; 0 when the pair is not cooling.
  [[nodiscard]] int remaining_sec(const std::string& provider_id, const std::string& model, TimePoint now) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, TimePoint> until_;
};

}  // namespace quorvell::engine::llm
