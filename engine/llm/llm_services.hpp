#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/calendar.hpp"
#include "core/record_id.hpp"
#include "llm/api_key_store.hpp"
#include "llm/cooldowns.hpp"
#include "llm/llm_settings.hpp"
#include "llm/provider_registry.hpp"
#include "llm/usage_ledger.hpp"
#include "storage/database.hpp"

namespace quorvell::engine::llm {

// Everything the model gateway keeps: keys, providers, policy, quota, routes, ledger and the
// in-memory cooldowns, with the answers several endpoints and the gateway share.
class LlmServices {
 public:
  // Prepares the tables, seeds the built-in providers once and loads the keys of `home`.
  [[nodiscard]] static std::expected<std::unique_ptr<LlmServices>, std::string> open(
      Database& db, RecordIdGenerator& ids, const std::filesystem::path& home, Calendar calendar);

  LlmServices(Database& db, RecordIdGenerator& ids, const std::filesystem::path& home, Calendar calendar);

  // {config, candidates}: the policy and the failover order for the default model.
  [[nodiscard]] std::expected<nlohmann::json, std::string> failover_state() const;
  // Every route with its names and the model that serves it now.
  [[nodiscard]] std::expected<nlohmann::json, std::string> routes_answer() const;
  // Whether calls of `feature` go to a model now: its route is on and a usable model serves it.
  [[nodiscard]] std::expected<bool, std::string> feature_served(std::string_view feature) const;
  // {configured, provider_id, provider_name, model}.
  [[nodiscard]] std::expected<nlohmann::json, std::string> active_default() const;
  // `text` with every stored key replaced by its mask.
  [[nodiscard]] std::string masked(std::string text) const { return mask_keys_in(std::move(text), keys.all_keys()); }

  Database& db;
  RecordIdGenerator& ids;
  const Calendar calendar;
  ApiKeyStore keys;
  LlmSettingsStore settings;
  ProviderRegistry providers;
  UsageLedger ledger;
  Cooldowns cooldowns;
};

}  // namespace quorvell::engine::llm
