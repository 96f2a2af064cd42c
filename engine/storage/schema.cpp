#include "storage/schema.hpp"

#include <array>

namespace quorvell::engine {

namespace {

// Append only: a released migration is never edited, its index is its schema version.
constexpr std::array kMigrations = {
    R"sql(
    CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    CREATE TABLE backup_logs (
      id TEXT PRIMARY KEY,
      status TEXT NOT NULL,
      backup_type TEXT NOT NULL,
      detail TEXT NOT NULL,
      created_at TEXT NOT NULL);
    CREATE VIRTUAL TABLE search_index USING fts5(
      collection UNINDEXED, record_id UNINDEXED, title, body, tokenize = 'trigram');
    )sql",
    R"sql(
    CREATE TABLE vault_docs (
      id TEXT PRIMARY KEY,
      rel_path TEXT NOT NULL UNIQUE,
      title TEXT NOT NULL,
      doc_type TEXT NOT NULL,
      tags TEXT NOT NULL DEFAULT '[]',
      sha256 TEXT NOT NULL,
      created_at TEXT NOT NULL,
      updated_at TEXT NOT NULL);
    )sql",
    R"sql(
    CREATE TABLE reminder_firings (
      id TEXT PRIMARY KEY,
      reminder_id TEXT NOT NULL,
      occurrence_at TEXT NOT NULL,
      fired_at TEXT NOT NULL,
      lateness_seconds INTEGER NOT NULL,
      severity TEXT NOT NULL,
      title TEXT NOT NULL,
      body TEXT NOT NULL DEFAULT '',
      channels TEXT NOT NULL DEFAULT '{}',
      delivered_at TEXT,
      missed_notice_at TEXT);
    CREATE INDEX reminder_firings_by_delivery ON reminder_firings (delivered_at);
    CREATE TABLE daily_reviews (
      date TEXT PRIMARY KEY,
      answers TEXT NOT NULL,
      markdown TEXT NOT NULL,
      obsidian_note_id TEXT,
      created_at TEXT NOT NULL,
      updated_at TEXT NOT NULL);
    )sql",
    // What the notes index knows of each file: the bytes it last read (empty until then, so
    // the first scan indexes notes written before), their size and time, and whether the
    // note is indexed at all (too large or not UTF-8: listed only).
    R"sql(
    ALTER TABLE vault_docs ADD COLUMN content_sha256 TEXT NOT NULL DEFAULT '';
    ALTER TABLE vault_docs ADD COLUMN size INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE vault_docs ADD COLUMN mtime_ns INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE vault_docs ADD COLUMN indexable INTEGER NOT NULL DEFAULT 1;
    )sql",
    // The note's row in the search index, so that replacing it is no scan of the whole index
    // (its record_id column is not indexed).
    R"sql(
    ALTER TABLE vault_docs ADD COLUMN search_rowid INTEGER;
    )sql",
};

}  // namespace

std::expected<void, std::string> migrate_core_schema(Database& db) {
  auto version = db.query("PRAGMA user_version");
  if (!version) return std::unexpected("reading the schema version: " + version.error());
  auto current = version->front()["user_version"].get<std::size_t>();
  if (current > kMigrations.size()) {
    return std::unexpected("the database was written by a newer engine (schema " +
                           std::to_string(current) + ")");
  }
  for (std::size_t next = current; next < kMigrations.size(); ++next) {
    Transaction transaction(db);
    if (!transaction.begun()) return std::unexpected(transaction.begun().error());
    auto applied = db.exec(kMigrations[next]);
    if (applied) applied = db.exec("PRAGMA user_version = " + std::to_string(next + 1));
    if (applied) applied = transaction.commit();
    if (!applied) {
      return std::unexpected("migrating the database to schema " + std::to_string(next + 1) +
                             ": " + applied.error());
    }
  }
  return {};
}

}  // namespace quorvell::engine
