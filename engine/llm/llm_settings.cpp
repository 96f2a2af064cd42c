/*
 * Checks and stores the gateway's settings: the failover policy and quota limits as JSON values in
 * a key/value table, the per-feature routes in their own table, and one-time flags. Client bodies
 * go through failover_with_changes, quota_with_changes and routes_from_body, which apply only the
 * fields sent onto a starting record and refuse a bad one with a bad-request error in Chinese and
 * English. Stored records are read back through the same checks and fall back to defaults when
 * they no longer pass. routes() returns one route per routed feature, saved or not.
 */
#include "llm/llm_settings.hpp"

#include "llm/features.hpp"
#include "llm/provider_records.hpp"

namespace quorvell::engine::llm {

namespace {

ApiError field_refused(const std::string& field, const std::string& zh, const std::string& en) {
  return bad_request({"字段 " + field + " " + zh, "Field " + field + " " + en});
}

// Reads an optional boolean of the body into `target`.
std::expected<void, ApiError> read_boolean(const nlohmann::json& body, const std::string& name, bool& target) {
  auto sent = body.find(name);
  // An absent field leaves target unchanged, so a body need send only what changes.
  if (sent == body.end()) return {};
  if (!sent->is_boolean()) return std::unexpected(field_refused(name, "必须是 true 或 false。", "must be true or false."));
  target = sent->get<bool>();
  return {};
}

// Reads an optional number of the body within [low, high] into `target`; whole numbers only
// when `whole`.
template <typename T>
std::expected<void, ApiError> read_number(const nlohmann::json& body, const std::string& name, double low,
                                          double high, bool whole, T& target) {
  auto sent = body.find(name);
  if (sent == body.end()) return {};
  auto range = [&] {
    // Trims to_string's trailing zeros: "0.100000" becomes "0.1" and "120.000000" becomes "120."
    // then "120".
    auto text = [](double v) {
      std::string s = std::to_string(v);
      s.erase(s.find_last_not_of('0') + 1);
      if (s.back() == '.') s.pop_back();
      return s;
    };
    // A bound above 1e17 marks an open range; e.g. monthly_token_limit reads "≥ 0" while
    // attempt_timeout_sec reads "10-120".
    std::string span = high > 1e17 ? "≥ " + text(low) : text(low) + "-" + text(high);
    std::string kind_zh = whole ? "整数" : "数字";
    std::string kind_en = whole ? "a whole number" : "a number";
    return field_refused(name, "必须是" + kind_zh + "（" + span + "）。", "must be " + kind_en + " (" + span + ").");
  };
  // When whole is set, 30.5, or 30.0 written as a float, is refused; anything not a number always
  // is.
  if (!sent->is_number() || (whole && !sent->is_number_integer())) return std::unexpected(range());
  double value = sent->get<double>();
  if (value < low || value > high) return std::unexpected(range());
  target = static_cast<T>(whole ? static_cast<double>(sent->get<std::int64_t>()) : value);
  return {};
}

// Upper bound for limits with no top; being above 1e17 it also selects the "≥" wording.
constexpr double kUnbounded = 1e18;

std::optional<std::string> optional_text(const Row& row, const char* column) {
  // A missing column or SQL NULL reads as no value.
  if (!row.contains(column) || row[column].is_null()) return std::nullopt;
  return row[column].get<std::string>();
}

// A stored record read through the same checks a client's body passes; one that no longer
// passes them reads as the defaults rather than stopping the gateway.
template <typename T, typename Apply>
T checked_or_default(const std::optional<nlohmann::json>& stored, Apply apply) {
  // No stored record, or one that is not an object, gives the defaults.
  if (!stored || !stored->is_object()) return T{};
  // Applied onto a default T, so a field missing from the stored JSON keeps its default, while one
  // failing its check discards the whole record.
  auto record = apply(T{}, *stored);
  return record ? *record : T{};
}

// One half of a route pin: the checked text, or empty when absent, null or blank.
std::expected<std::string, ApiError> pin_half(const nlohmann::json& item, const char* name) {
  const auto value = item.find(name);
  // Absent or null means no half; any other value, even a non-string, goes to checked_model_id and
  // its result is returned.
  if (value == item.end() || value->is_null()) return std::string();
  return checked_model_id(name, *value);
}

}  // namespace

nlohmann::json to_json(const FailoverPolicy& policy) {
  return {{"auto_failover", policy.auto_failover},
          {"failover_in_chat", policy.failover_in_chat},
          {"attempt_timeout_sec", policy.attempt_timeout_sec},
          {"cooldown_sec", policy.cooldown_sec}};
}

nlohmann::json to_json(const QuotaLimits& quota) {
  return {{"monthly_token_limit", quota.monthly_token_limit},
          {"monthly_budget_usd", quota.monthly_budget_usd},
          {"daily_call_limit", quota.daily_call_limit},
          {"alert_threshold_pct", quota.alert_threshold_pct},
          {"usd_to_cny_rate", quota.usd_to_cny_rate}};
}

// Fields are checked in this order and the first refusal is returned; e.g. {"attempt_timeout_sec":
// 5} is refused for being under 10 and the policy passed in is not returned.
std::expected<FailoverPolicy, ApiError> failover_with_changes(FailoverPolicy policy,
                                                             const nlohmann::json& body) {
  std::expected<void, ApiError> read;
  if (read = read_boolean(body, "auto_failover", policy.auto_failover); !read) return std::unexpected(read.error());
  if (read = read_boolean(body, "failover_in_chat", policy.failover_in_chat); !read) return std::unexpected(read.error());
  if (read = read_number(body, "attempt_timeout_sec", 10, 120, true, policy.attempt_timeout_sec); !read) {
    return std::unexpected(read.error());
  }
  if (read = read_number(body, "cooldown_sec", 30, 900, true, policy.cooldown_sec); !read) {
    return std::unexpected(read.error());
  }
  return policy;
}

// alert_threshold_pct must be a whole 10-100 and usd_to_cny_rate 0.1-1000; the two limits and the
// budget take any value from 0 up.
std::expected<QuotaLimits, ApiError> quota_with_changes(QuotaLimits quota, const nlohmann::json& body) {
  std::expected<void, ApiError> read;
  if (read = read_number(body, "monthly_token_limit", 0, kUnbounded, true, quota.monthly_token_limit); !read) {
    return std::unexpected(read.error());
  }
  if (read = read_number(body, "monthly_budget_usd", 0, kUnbounded, false, quota.monthly_budget_usd); !read) {
    return std::unexpected(read.error());
  }
  if (read = read_number(body, "daily_call_limit", 0, kUnbounded, true, quota.daily_call_limit); !read) {
    return std::unexpected(read.error());
  }
  if (read = read_number(body, "alert_threshold_pct", 10, 100, true, quota.alert_threshold_pct); !read) {
    return std::unexpected(read.error());
  }
  if (read = read_number(body, "usd_to_cny_rate", 0.1, 1000, false, quota.usd_to_cny_rate); !read) {
    return std::unexpected(read.error());
  }
  return quota;
}

std::expected<std::vector<FeatureRoute>, ApiError> routes_from_body(const nlohmann::json& body) {
  auto sent = body.find("routes");
  // Every item is checked before any route is returned, so one bad item refuses the whole list.
  if (sent == body.end() || !sent->is_array()) {
    return std::unexpected(field_refused("routes", "必须是列表。", "must be a list."));
  }
  std::vector<FeatureRoute> routes;
  for (const auto& item : *sent) {
    if (!item.is_object()) return std::unexpected(field_refused("routes", "的每一项必须是对象。", "must hold objects."));
    auto feature = item.find("feature");
    // Only routed features are accepted, so chat or an unknown id is refused.
    if (feature == item.end() || !feature->is_string() || routed_feature(feature->get<std::string>()) == nullptr) {
      return std::unexpected(field_refused("feature", "不是可配置的 AI 场景。", "is not a routed AI feature."));
    }
    // An item without enabled keeps FeatureRoute's default for it.
    FeatureRoute route{.feature = feature->get<std::string>()};
    if (auto read = read_boolean(item, "enabled", route.enabled); !read) return std::unexpected(read.error());
    const auto provider_id = pin_half(item, "provider_id");
    if (!provider_id) return std::unexpected(provider_id.error());
    const auto model = pin_half(item, "model");
    if (!model) return std::unexpected(model.error());
    // A pin needs both halves; one alone follows the default.
    if (!provider_id->empty() && !model->empty()) {
      route.provider_id = *provider_id;
      route.model = *model;
    }
    routes.push_back(std::move(route));
  }
  return routes;
}

std::expected<void, std::string> LlmSettingsStore::ensure_tables() {
  // IF NOT EXISTS lets this run on every open without touching stored rows.
  return db_.exec(
      "CREATE TABLE IF NOT EXISTS llm_config (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS llm_feature_routes ("
      "  feature TEXT PRIMARY KEY, enabled INTEGER NOT NULL, provider_id TEXT, model TEXT);");
}

std::expected<std::optional<nlohmann::json>, std::string> LlmSettingsStore::value(const std::string& key) const {
  auto rows = db_.query("SELECT value FROM llm_config WHERE key = ?", {key});
  if (!rows) return std::unexpected(rows.error());
  if (rows->empty()) return std::nullopt;
  auto parsed = nlohmann::json::parse(rows->front()["value"].get<std::string>(), nullptr, false);
  // A stored value that is not valid JSON reads as absent rather than as an error.
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::expected<void, std::string> LlmSettingsStore::store(const std::string& key, const nlohmann::json& value) {
  // Upsert: storing under an existing key replaces its value.
  auto stored = db_.execute(
      "INSERT INTO llm_config (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
      {key, value.dump()});
  if (!stored) return std::unexpected(stored.error());
  return {};
}

std::expected<FailoverPolicy, std::string> LlmSettingsStore::failover() const {
  auto stored = value("failover");
  if (!stored) return std::unexpected(stored.error());
  // A read error is passed on, but a stored policy failing the current checks yields the defaults.
  return checked_or_default<FailoverPolicy>(*stored, failover_with_changes);
}

std::expected<void, std::string> LlmSettingsStore::save_failover(const FailoverPolicy& policy) {
  return store("failover", to_json(policy));
}

std::expected<QuotaLimits, std::string> LlmSettingsStore::quota() const {
  auto stored = value("quota");
  if (!stored) return std::unexpected(stored.error());
  return checked_or_default<QuotaLimits>(*stored, quota_with_changes);
}

std::expected<void, std::string> LlmSettingsStore::save_quota(const QuotaLimits& quota) {
  return store("quota", to_json(quota));
}

std::expected<std::vector<FeatureRoute>, std::string> LlmSettingsStore::routes() const {
  auto rows = db_.query("SELECT feature, enabled, provider_id, model FROM llm_feature_routes");
  if (!rows) return std::unexpected(rows.error());
  std::vector<FeatureRoute> routes;
  // Routes follow routed_features order; rows of features no longer routed are ignored, and a
  // feature without a row keeps FeatureRoute's defaults.
  for (const auto& feature : routed_features()) {
    FeatureRoute route{.feature = std::string(feature_id(feature.feature))};
    for (const auto& row : *rows) {
      if (row["feature"] != route.feature) continue;
      route.enabled = row["enabled"].get<std::int64_t>() != 0;
      route.provider_id = optional_text(row, "provider_id");
      route.model = optional_text(row, "model");
    }
    routes.push_back(std::move(route));
  }
  return routes;
}

std::expected<void, std::string> LlmSettingsStore::save_routes(const std::vector<FeatureRoute>& routes) {
  // Every route's upsert is committed together; an early return skips commit.
  Transaction transaction(db_);
  if (!transaction.begun()) return transaction.begun();
  for (const auto& route : routes) {
    auto nullable = [](const std::optional<std::string>& text) {
      return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
    };
    auto stored = db_.execute(
        "INSERT INTO llm_feature_routes (feature, enabled, provider_id, model) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (feature) DO UPDATE SET enabled = excluded.enabled, "
        "provider_id = excluded.provider_id, model = excluded.model",
        {route.feature, route.enabled ? 1 : 0, nullable(route.provider_id), nullable(route.model)});
    if (!stored) return std::unexpected(stored.error());
  }
  return transaction.commit();
}

std::expected<void, std::string> LlmSettingsStore::unpin_provider(const std::string& provider_id) {
  // Clears both halves of each pin on this provider, so those routes follow the default; enabled
  // is kept.
  auto changed = db_.execute(
      "UPDATE llm_feature_routes SET provider_id = NULL, model = NULL WHERE provider_id = ?", {provider_id});
  if (!changed) return std::unexpected(changed.error());
  return {};
}

std::expected<bool, std::string> LlmSettingsStore::flag(const std::string& name) const {
  auto stored = value("flag." + name);
  if (!stored) return std::unexpected(stored.error());
  // A flag is set when a parseable value is stored under "flag." plus its name; the value itself
  // is not read, and nothing here removes it once set.
  return stored->has_value();
}

std::expected<void, std::string> LlmSettingsStore::set_flag(const std::string& name) {
  return store("flag." + name, true);
}

}  // namespace quorvell::engine::llm
