#pragma once

#include <functional>

#include <string>

#include "api/router.hpp"
#include "core/config.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// Whether the Obsidian notes application is installed: an `obsidian` program on PATH or a
// desktop entry for it in the usual application folders.
[[nodiscard]] bool obsidian_app_installed(const EnvironmentLookup& environment);

// GET /api/v1/health (open to all): `status` "ok", `version`, `sqlite_status`, the notes
// watcher fields and `last_backup_at` (the newest successful backup, or null).
// What the notes watcher reports to the health answer.
struct NotesHealth {
  bool watcher_active = false;
  // Equal to the notes tree's `total_docs`.
  int doc_count = 0;
};
using NotesHealthProbe = std::function<NotesHealth()>;

void add_health_route(Router& router, Database& db, std::string version, bool obsidian_installed,
                      NotesHealthProbe notes);

}  // namespace quorvell::engine
