/*
 * Holds the gateway's shared stores and answers the read-only JSON questions several endpoints
 * ask. open builds the object, then prepares the settings tables, the ledger tables and the
 * provider registry in that order, returning the first failure prefixed with its step. Each answer
 * reads settings and providers afresh and judges providers through usable_default and
 * find_provider, the same helpers failover_order uses.
 */
#include "llm/llm_services.hpp"

#include "llm/candidates.hpp"
#include "llm/features.hpp"

namespace quorvell::engine::llm {

std::expected<std::unique_ptr<LlmServices>, std::string> LlmServices::open(Database& db, RecordIdGenerator& ids,
                                                                           const std::filesystem::path& home,
                                                                           Calendar calendar) {
  auto services = std::make_unique<LlmServices>(db, ids, home, std::move(calendar));
  // On any failure the partly opened services are destroyed along with the unique_ptr.
  if (auto made = services->settings.ensure_tables(); !made) return std::unexpected("preparing model settings: " + made.error());
  if (auto made = services->ledger.ensure_tables(); !made) return std::unexpected("preparing the model ledger: " + made.error());
  if (auto made = services->providers.prepare(); !made) return std::unexpected("preparing model providers: " + made.error());
  return services;
}

// Members are built in declaration order, which this list follows: providers receives keys and
// settings, and ledger the calendar, after those exist; reordering the class members would hand
// over unbuilt ones.
LlmServices::LlmServices(Database& database, RecordIdGenerator& record_ids, const std::filesystem::path& home,
                         Calendar clock)
    : db(database), ids(record_ids), calendar(std::move(clock)), keys(home), settings(database),
      providers(database, record_ids, keys, settings), ledger(database, record_ids, calendar) {}

std::expected<nlohmann::json, std::string> LlmServices::failover_state() const {
  auto policy = settings.failover();
  if (!policy) return std::unexpected(policy.error());
  auto all = providers.providers();
  if (!all) return std::unexpected(all.error());
  nlohmann::json candidates = nlohmann::json::array();
  // With no explicit choice and no pin this is the order a call on the default model gets,
  // cooldowns read at the calendar's now.
  for (const auto& candidate : failover_order(*all, std::nullopt, std::nullopt, cooldowns, calendar.now())) {
    candidates.push_back({{"provider_id", candidate.provider_id},
                          {"provider_name", candidate.provider_name},
                          {"model", candidate.model},
                          {"is_alternate_model", candidate.is_alternate_model},
                          {"cooled_down", candidate.cooled_down},
                          {"cooldown_remaining_sec", candidate.cooldown_remaining_sec}});
  }
  return nlohmann::json{{"config", to_json(*policy)}, {"candidates", std::move(candidates)}};
}

std::expected<nlohmann::json, std::string> LlmServices::routes_answer() const {
  auto routes = settings.routes();
  if (!routes) return std::unexpected(routes.error());
  auto all = providers.providers();
  if (!all) return std::unexpected(all.error());
  // Routes without a usable pin are answered with this default, or with nulls when there is none.
  const Provider* fallback = usable_default(*all);
  nlohmann::json answer = nlohmann::json::array();
  for (const auto& route : *routes) {
    // routes() yields only routed features, so this lookup always finds one.
    const RoutedFeature* feature = routed_feature(route.feature);
    const Provider* pinned = route.provider_id ? find_provider(*all, *route.provider_id) : nullptr;
    // A pin counts only when its provider still exists, is usable and a model is set; otherwise
    // the route reports default mode.
    const bool pin_usable = pinned && pinned->usable() && route.model;
    nlohmann::json item = {{"feature", route.feature},
                           {"name_zh", feature->name_zh},
                           {"name_en", feature->name_en},
                           {"desc_zh", feature->desc_zh},
                           {"desc_en", feature->desc_en},
                           {"enabled", route.enabled},
                           {"provider_id", route.provider_id ? nlohmann::json(*route.provider_id) : nullptr},
                           {"model", route.model ? nlohmann::json(*route.model) : nullptr},
                           {"effective_mode", pin_usable ? "pinned" : "default"}};
    if (pin_usable) {
      item["effective_provider_name"] = pinned->name;
      item["effective_model"] = *route.model;
    } else {
      item["effective_provider_name"] = fallback ? nlohmann::json(fallback->name) : nullptr;
      item["effective_model"] = fallback ? nlohmann::json(fallback->default_model) : nullptr;
    }
    answer.push_back(std::move(item));
  }
  return answer;
}

std::expected<bool, std::string> LlmServices::feature_served(std::string_view feature) const {
  auto routes = routes_answer();
  if (!routes) return std::unexpected(routes.error());
  for (const auto& route : *routes) {
    // Served means enabled and some model answers: a usable pin, or a usable default whose model
    // is a string.
    if (route["feature"] == feature) return route["enabled"] == true && route["effective_model"].is_string();
  }
  // An id without a route, chat included, reads as not served.
  return false;
}

std::expected<nlohmann::json, std::string> LlmServices::active_default() const {
  auto all = providers.providers();
  if (!all) return std::unexpected(all.error());
  const Provider* provider = usable_default(*all);
  // No usable default gives configured false with null fields, not an error.
  if (!provider) {
    return nlohmann::json{{"configured", false}, {"provider_id", nullptr}, {"provider_name", nullptr}, {"model", nullptr}};
  }
  return nlohmann::json{{"configured", true},
                        {"provider_id", provider->id},
                        {"provider_name", provider->name},
                        {"model", provider->default_model}};
}

}  // namespace quorvell::engine::llm
