/*
 * Decides where one model call may go and in what order. The lookups scan the provider list front
 * to back and return the first match. failover_order picks a primary from an explicit choice, a
 * route pin or the usable default, then appends the other providers' defaults and one alternate
 * model, reading each pair's cooldown at `now`. attempt_plan then cuts that order down to the
 * candidates actually tried, given the failover switch and the providers over quota.
 */
#include "llm/candidates.hpp"

#include <algorithm>

namespace quorvell::engine::llm {

const Provider* find_provider(const std::vector<Provider>& providers, const std::string& id) {
  for (const auto& provider : providers) {
    if (provider.id == id) return &provider;
  }
  return nullptr;
}

const Provider* default_provider(const std::vector<Provider>& providers) {
  for (const auto& provider : providers) {
    if (provider.is_default) return &provider;
  }
  return nullptr;
}

const Provider* usable_default(const std::vector<Provider>& providers) {
  const Provider* provider = default_provider(providers);
  // A default provider without a default model counts as unusable here, since no model could be
  // sent.
  return provider && provider->usable() && !provider->default_model.empty() ? provider : nullptr;
}

std::vector<Candidate> failover_order(const std::vector<Provider>& providers,
                                      const std::optional<ModelChoice>& explicit_choice,
                                      const std::optional<ModelChoice>& pin, const Cooldowns& cooldowns,
                                      Cooldowns::TimePoint now) {
  const Provider* primary = nullptr;
  std::string primary_model;
  // An explicit choice is taken even when its provider is not usable; only a missing provider
  // falls through to the pin.
  if (explicit_choice) {
    primary = find_provider(providers, explicit_choice->provider_id);
    primary_model = explicit_choice->model;
  }
  if (!primary && pin) {
    const Provider* pinned = find_provider(providers, pin->provider_id);
    if (pinned && pinned->usable()) {
      primary = pinned;
      primary_model = pin->model;
    }
  }
  if (!primary) {
    primary = usable_default(providers);
    if (primary) primary_model = primary->default_model;
  }
  // A found primary with an empty model yields no order at all rather than falling back to the
  // default.
  if (!primary || primary_model.empty()) return {};

  std::vector<Candidate> order;
  // Each (provider, model) pair is added once; a positive remaining cooldown marks the candidate
  // as cooled.
  auto add = [&](const Provider& provider, const std::string& model, bool alternate) {
    for (const auto& existing : order) {
      if (existing.provider_id == provider.id && existing.model == model) return;
    }
    int remaining = cooldowns.remaining_sec(provider.id, model, now);
    order.push_back({provider.id, provider.name, model, alternate, remaining > 0, remaining});
  };
  add(*primary, primary_model, false);
  for (const auto& provider : providers) {
    if (provider.id != primary->id && provider.usable() && !provider.default_model.empty()) {
      add(provider, provider.default_model, false);
    }
  }
  std::vector<std::string> models;
  // The models rotated through are the primary provider's list, with its default put first when
  // the list lacks it.
  if (std::find(primary->models.begin(), primary->models.end(), primary->default_model) ==
      primary->models.end()) {
    models.push_back(primary->default_model);
  }
  models.insert(models.end(), primary->models.begin(), primary->models.end());
  // The model after the primary's in the provider's list, wrapping round to the start.
  auto current = std::find(models.begin(), models.end(), primary_model);
  // Example: models {a, b, c} with primary model b give start 2, so c is the alternate; with
  // primary c, start 3 wraps round to a. A primary model missing from the list starts at index 0.
  std::size_t start = current == models.end() ? 0 : static_cast<std::size_t>(current - models.begin()) + 1;
  for (std::size_t step = 0; step < models.size(); ++step) {
    const std::string& next = models[(start + step) % models.size()];
    // Empty entries and the primary model are skipped, and at most one alternate is added; none
    // when the list holds only the primary model.
    if (!next.empty() && next != primary_model) {
      add(*primary, next, true);
      break;
    }
  }
  return order;
}

std::vector<Candidate> attempt_plan(const std::vector<Candidate>& order, bool failover_allowed,
                                    const std::set<std::string>& over_quota) {
  if (order.empty()) return {};
  const Candidate& primary = order.front();
  const bool primary_over_quota = over_quota.contains(primary.provider_id);
  // With failover off only the primary is tried, even while cooling; over quota, nothing is.
  if (!failover_allowed) return primary_over_quota ? std::vector<Candidate>{} : std::vector<Candidate>{primary};
  std::vector<Candidate> plan;
  for (const auto& candidate : order) {
    if (plan.size() == kMaxAttempts) break;
    if (candidate.cooled_down || over_quota.contains(candidate.provider_id)) continue;
    plan.push_back(candidate);
  }
  if (plan.empty() && !primary_over_quota) plan.push_back(primary);
  return plan;
}

}  // namespace quorvell::engine::llm
