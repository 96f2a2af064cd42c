#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "llm/cooldowns.hpp"
#include "llm/provider_records.hpp"

namespace quorvell::engine::llm {

// A provider and model a call may be sent to.
struct Candidate {
  std::string provider_id = {};
  std::string provider_name = {};
  std::string model = {};
  // Another model of the primary's provider.
  bool is_alternate_model = false;
  bool cooled_down = false;
  int cooldown_remaining_sec = 0;
};

// The model a call names, or that a route pins.
struct ModelChoice {
  std::string provider_id = {};
  std::string model = {};
};

// The providers' default: the first enabled-or-not provider marked default, or nullptr.
[[nodiscard]] const Provider* default_provider(const std::vector<Provider>& providers);
// The default provider when it is usable, else nullptr.
[[nodiscard]] const Provider* usable_default(const std::vector<Provider>& providers);
// The provider with this id, or nullptr.
[[nodiscard]] const Provider* find_provider(const std::vector<Provider>& providers, const std::string& id);

// The failover order: the primary (an explicit choice of an existing provider; else a pin whose
// provider is usable; else the usable default's default model), then every other usable
// provider's default model in list order, then the primary provider's next model. Empty when
// there is no primary. Cooldowns are marked at `now`.
[[nodiscard]] std::vector<Candidate> failover_order(const std::vector<Provider>& providers,
                                                    const std::optional<ModelChoice>& explicit_choice,
                                                    const std::optional<ModelChoice>& pin, const Cooldowns& cooldowns,
                                                    Cooldowns::TimePoint now);

inline constexpr std::size_t kMaxAttempts = 3;

// The candidates a call tries, in order: at most kMaxAttempts of those neither cooling nor of a
// provider in `over_quota`; only the primary when failover is off. When every one is excluded
// by cooldowns, the primary is tried anyway; a primary over its provider's quota never is.
[[nodiscard]] std::vector<Candidate> attempt_plan(const std::vector<Candidate>& order, bool failover_allowed,
                                                  const std::set<std::string>& over_quota);

}  // namespace quorvell::engine::llm
