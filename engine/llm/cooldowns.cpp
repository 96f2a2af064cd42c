/*
 * Keeps, under one mutex, the time each (provider id, model) pair's cooldown ends. cool overwrites
 * any earlier end, and expired entries are never pruned, only read as 0.
 */
#include "llm/cooldowns.hpp"

namespace quorvell::engine::llm {

void Cooldowns::cool(const std::string& provider_id, const std::string& model, TimePoint until) {
  std::lock_guard lock(mutex_);
  until_[{provider_id, model}] = until;
}

void Cooldowns::clear(const std::string& provider_id, const std::string& model) {
  std::lock_guard lock(mutex_);
  until_.erase({provider_id, model});
}

void Cooldowns::clear_all() {
  std::lock_guard lock(mutex_);
  until_.clear();
}

int Cooldowns::remaining_sec(const std::string& provider_id, const std::string& model, TimePoint now) const {
  std::lock_guard lock(mutex_);
  auto found = until_.find({provider_id, model});
  if (found == until_.end() || found->second <= now) return 0;
  // Rounds up, so 1.2 s left reads as 2.
  return static_cast<int>(std::chrono::ceil<std::chrono::seconds>(found->second - now).count());
}

}  // namespace quorvell::engine::llm
