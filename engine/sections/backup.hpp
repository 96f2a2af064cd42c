#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "core/record_id.hpp"
#include "sections/vault_git_backup.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// How many backup files are kept; older ones are removed after a successful run.
inline constexpr std::size_t kBackupsKept = 10;

// Copies the live database consistently (SQLite's online backup) to
// `home`/backups/quorvell-<time>.db, keeps the newest kBackupsKept files and logs the run.
// Returns the log entry {id, status, backup_type, detail, created_at}, whose status is
// "success" or "failed"; an error text only when the log itself cannot be written.
[[nodiscard]] std::expected<nlohmann::json, std::string> run_backup(
    Database& db, RecordIdGenerator& ids, const std::filesystem::path& home);

// POST /api/v1/backup/run and GET /api/v1/backup/logs (newest first). A run copies the database,
// then, when the settings enable it, backs the notes vault up with `git` (its own log row of type
// "obsidian_git", whose outcome is also the answer's `git`). The answer is the copy's log entry;
// 500 when the copy failed, 409 while another run is under way. A run publishes
// "backup.completed".
void add_backup_routes(Router& router, Database& db, RecordIdGenerator& ids,
                       std::filesystem::path home, GitRunner git, PublishEvent publish);

}  // namespace quorvell::engine
