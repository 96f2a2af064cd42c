#pragma once

#include <expected>
#include <string>

#include "storage/database.hpp"

namespace quorvell::engine {

// Brings the engine's own tables (settings, backup log, search index) to the newest schema
// version, one forward migration at a time, each in its own transaction.
[[nodiscard]] std::expected<void, std::string> migrate_core_schema(Database& db);

}  // namespace quorvell::engine
