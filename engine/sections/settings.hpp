#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/collection.hpp"
#include "api/live_event.hpp"
#include "api/router.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// The settings record's fields with their defaults and checks.
[[nodiscard]] const std::vector<Field>& settings_fields();

// The settings record: stored values over the defaults.
[[nodiscard]] std::expected<nlohmann::json, std::string> load_settings(Database& db);

// GET/PUT /api/v1/settings and PATCH /api/v1/settings/preferences (only `ui_locale` and
// `ui_theme`; anything else is a 400). Changes publish "settings.updated".
void add_settings_routes(Router& router, Database& db, PublishEvent publish);

}  // namespace quorvell::engine
