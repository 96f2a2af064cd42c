#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "storage/database.hpp"

namespace quorvell::engine::llm {

// How the gateway reacts when a model times out or fails.
struct FailoverPolicy {
  bool auto_failover = true;
  bool failover_in_chat = true;
  int attempt_timeout_sec = 35;
  int cooldown_sec = 180;
};

// Global limits on model use; 0 is no limit.
struct QuotaLimits {
  std::int64_t monthly_token_limit = 0;
  double monthly_budget_usd = 0;
  std::int64_t daily_call_limit = 0;
  int alert_threshold_pct = 80;
  double usd_to_cny_rate = 7.25;
};

// Whether a built-in AI feature is on, and the model it is pinned to (both set) or none.
struct FeatureRoute {
  std::string feature = {};
  bool enabled = true;
  std::optional<std::string> provider_id = std::nullopt;
  std::optional<std::string> model = std::nullopt;
};

[[nodiscard]] nlohmann::json to_json(const FailoverPolicy& policy);
[[nodiscard]] nlohmann::json to_json(const QuotaLimits& quota);

// `current` with the fields of a client's body applied; a 400 naming the first bad field
// (timeout 10-120, cooldown 30-900).
[[nodiscard]] std::expected<FailoverPolicy, ApiError> failover_with_changes(FailoverPolicy current,
                                                                           const nlohmann::json& body);
// `current` with the fields of a client's body applied; a 400 naming the first bad field
// (limits at least 0, threshold 10-100, rate 0.1-1000).
[[nodiscard]] std::expected<QuotaLimits, ApiError> quota_with_changes(QuotaLimits current,
                                                                     const nlohmann::json& body);
// The routes of a body {"routes": [...]}: known features only, provider and model ids checked.
[[nodiscard]] std::expected<std::vector<FeatureRoute>, ApiError> routes_from_body(
    const nlohmann::json& body);

// The failover policy, quota and feature routes: small records in the database.
class LlmSettingsStore {
 public:
  explicit LlmSettingsStore(Database& db) : db_(db) {}

  [[nodiscard]] std::expected<void, std::string> ensure_tables();

  [[nodiscard]] std::expected<FailoverPolicy, std::string> failover() const;
  [[nodiscard]] std::expected<void, std::string> save_failover(const FailoverPolicy& policy);
  [[nodiscard]] std::expected<QuotaLimits, std::string> quota() const;
  [[nodiscard]] std::expected<void, std::string> save_quota(const QuotaLimits& quota);

  // Every routed feature, in the routing box's order; features never changed are on and
  // follow the default.
  [[nodiscard]] std::expected<std::vector<FeatureRoute>, std::string> routes() const;
  // Stores the routes (merged by feature) in one transaction.
  [[nodiscard]] std::expected<void, std::string> save_routes(const std::vector<FeatureRoute>& routes);
  // Drops every pin to this provider (its routes then follow the default).
  [[nodiscard]] std::expected<void, std::string> unpin_provider(const std::string& provider_id);

  // A flag that marks one-time work done, such as seeding the built-in providers.
  [[nodiscard]] std::expected<bool, std::string> flag(const std::string& name) const;
  [[nodiscard]] std::expected<void, std::string> set_flag(const std::string& name);

 private:
  [[nodiscard]] std::expected<std::optional<nlohmann::json>, std::string> value(const std::string& key) const;
  [[nodiscard]] std::expected<void, std::string> store(const std::string& key, const nlohmann::json& value);

  Database& db_;
};

}  // namespace quorvell::engine::llm
