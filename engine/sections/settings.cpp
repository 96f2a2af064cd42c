#include "sections/settings.hpp"

#include "sections/settings_checks.hpp"
#include "sections/vault_suggestion.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

constexpr std::size_t kPathLength = 4096;
constexpr std::size_t kUrlLength = 2048;

std::expected<void, std::string> store_settings(Database& db, const nlohmann::json& changes) {
  Transaction transaction(db);
  if (!transaction.begun()) return transaction.begun();
  for (const auto& [key, value] : changes.items()) {
    auto stored = db.execute(
        "INSERT INTO settings (key, value) VALUES (?, ?) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
        {key, value.dump()});
    if (!stored) return std::unexpected(stored.error());
  }
  return transaction.commit();
}

// The record as answered: the stored settings and where a vault would suggest itself, looked up
// on each answer since the notes application may have opened another vault meanwhile.
ApiResult answer_settings(Database& db, const EnvironmentLookup& environment) {
  auto settings = load_settings(db);
  if (!settings) return std::unexpected(internal_error(settings.error()));
  (*settings)["obsidian_vault_suggested_path"] = suggested_vault_path(environment);
  return Reply{200, *settings};
}

// Validates `body` against the settings fields, stores the changes and answers the record.
// True when `changes` set the vault folder or the managed folder to something new.
bool moves_vault(const nlohmann::json& before, const nlohmann::json& changes) {
  for (const char* key : {"obsidian_vault_path", "obsidian_managed_prefix"}) {
    if (changes.contains(key) && changes[key] != before.value(key, nlohmann::json())) return true;
  }
  return false;
}

ApiResult apply_changes(Database& db, const PublishEvent& publish, const nlohmann::json& body,
                        const SettingsPlaces& places, const ProtectedFolders& folders) {
  auto changes = validate_changes(settings_fields(), body);
  if (!changes) return std::unexpected(changes.error());
  if (auto checked = check_settings_changes(*changes, folders); !checked) return std::unexpected(checked.error());
  auto before = load_settings(db);
  if (!before) return std::unexpected(internal_error(before.error()));
  if (auto stored = store_settings(db, *changes); !stored) {
    return std::unexpected(internal_error(stored.error()));
  }
  publish("settings.updated", {{"id", "settings"}});
  if (places.on_vault_moved && moves_vault(*before, *changes)) places.on_vault_moved();
  return answer_settings(db, places.environment);
}

}  // namespace

const std::vector<Field>& settings_fields() {
  static const std::vector<Field> fields = {
      {.name = "obsidian_vault_path", .nullable = false, .default_value = "", .max_length = kPathLength, .trim = true},
      {.name = "obsidian_managed_prefix", .nullable = false, .default_value = "Quorvell", .trim = true},
      {.name = "bark_url", .nullable = false, .default_value = "", .max_length = kUrlLength, .trim = true},
      {.name = "tailscale_base_url", .nullable = false, .default_value = "", .max_length = kUrlLength, .trim = true},
      {.name = "wechat_ilink_base_url",
       .nullable = false,
       .default_value = kWeChatIlinkDefaultBaseUrl,
       .max_length = kUrlLength,
       .trim = true},
      {.name = "backup_git_enabled", .type = FieldType::boolean, .nullable = false, .default_value = false},
      {.name = "ui_locale", .nullable = false, .default_value = "zh-CN", .choices = {"zh-CN", "zh-TW", "en-US"}},
      {.name = "ui_theme",
       .nullable = false,
       .default_value = "default",
       .choices = {"default", "light", "scifi", "cozy"}},
  };
  return fields;
}

std::expected<nlohmann::json, std::string> load_settings(Database& db) {
  nlohmann::json settings = nlohmann::json::object();
  for (const auto& field : settings_fields()) settings[field.name] = field.default_value;
  auto rows = db.query("SELECT key, value FROM settings");
  if (!rows) return std::unexpected(rows.error());
  for (const auto& row : *rows) {
    const auto& key = row["key"].get_ref<const std::string&>();
    if (!settings.contains(key)) continue;
    auto value = nlohmann::json::parse(row["value"].get<std::string>(), nullptr, false);
    if (!value.is_discarded()) settings[key] = std::move(value);
  }
  return settings;
}

void add_settings_routes(Router& router, Database& db, PublishEvent publish, const SettingsPlaces& places) {
  const ProtectedFolders folders{.user_home = places.environment("HOME").value_or(""), .engine_home = places.engine_home};
  router.add(verb::get, "/api/v1/settings",
             [&db, places](const ApiRequest&) -> ApiResult { return answer_settings(db, places.environment); });
  router.add(verb::put, "/api/v1/settings", [&db, publish, places, folders](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    return apply_changes(db, publish, *body, places, folders);
  });
  router.add(verb::patch, "/api/v1/settings/preferences",
             [&db, publish, places, folders](const ApiRequest& request) -> ApiResult {
               auto body = json_object_body(request);
               if (!body) return std::unexpected(body.error());
               if (body->empty()) {
                 return std::unexpected(bad_request({"请提供 ui_locale 或 ui_theme。",
                                                     "Send ui_locale or ui_theme."}));
               }
               for (const auto& [key, value] : body->items()) {
                 if (key != "ui_locale" && key != "ui_theme") {
                   return std::unexpected(bad_request({"字段 " + key + " 不是界面偏好。",
                                                       "Field " + key + " is not an interface preference."}));
                 }
               }
               return apply_changes(db, publish, *body, places, folders);
             });
}

}  // namespace quorvell::engine
