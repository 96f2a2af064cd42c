#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/collection.hpp"
#include "api/live_event.hpp"
#include "api/router.hpp"
#include "core/config.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// The settings record's fields with their defaults and checks.
[[nodiscard]] const std::vector<Field>& settings_fields();

// The settings record: stored values over the defaults.
[[nodiscard]] std::expected<nlohmann::json, std::string> load_settings(Database& db);

// The messaging bot service's documented address, until another is set.
inline constexpr const char* kWeChatIlinkDefaultBaseUrl = "https://ilinkai.weixin.qq.com";

// What the settings routes need to know about the machine.
struct SettingsPlaces {
  // The engine's environment (HOME, XDG_* for the vault suggestion).
  EnvironmentLookup environment;
  std::filesystem::path engine_home;
  // Called after a change stored a new vault folder or managed folder.
  std::function<void()> on_vault_moved = {};
};

// GET/PUT /api/v1/settings and PATCH /api/v1/settings/preferences (only `ui_locale` and
// `ui_theme`; anything else is a 400). GET adds the read-only `obsidian_vault_suggested_path`,
// which PUT ignores; PUT refuses bad paths and addresses (check_settings_changes). Changes
// publish "settings.updated".
void add_settings_routes(Router& router, Database& db, PublishEvent publish, const SettingsPlaces& places);

}  // namespace quorvell::engine
