#include "sections/backup.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "core/clock.hpp"

namespace quorvell::engine {

namespace {

// Pages copied while the database's lock is held; between two steps the lock is free, so
// requests go on while a large database is copied.
constexpr int kPagesPerStep = 256;
// Long enough for the requests that waited for the lock to take it before the next step.
constexpr auto kPauseBetweenSteps = std::chrono::milliseconds(1);
// A write made through another connection makes the copy start over. When that keeps happening,
// the rest is copied in one step, as a backup must end.
constexpr int kRestartsBeforeOneStep = 3;
// How often a busy source may postpone a step before the copy gives up.
constexpr int kBusyStepsAllowed = 1000;

// Copies the live database page by page into `copy`. Writes through the engine's connection
// are carried into the copy as they happen; SQLite restarts the copy after a write through any
// other connection, so what arrives is one consistent state.
std::expected<void, std::string> copy_in_steps(Database& db, sqlite3* copy) {
  sqlite3_backup* backup = nullptr;
  {
    auto guard = db.lock();
    backup = sqlite3_backup_init(copy, "main", db.handle(), "main");
  }
  if (backup == nullptr) return std::unexpected(std::string(sqlite3_errmsg(copy)));
  int rc = SQLITE_OK;
  int restarts = 0;
  int busy_steps = 0;
  int last_remaining = -1;
  for (;;) {
    int remaining = 0;
    {
      auto guard = db.lock();
      rc = sqlite3_backup_step(backup, restarts >= kRestartsBeforeOneStep ? -1 : kPagesPerStep);
      remaining = sqlite3_backup_remaining(backup);
    }
    if (rc == SQLITE_DONE) break;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      if (++busy_steps > kBusyStepsAllowed) break;
    } else if (rc != SQLITE_OK) {
      break;
    } else if (last_remaining >= 0 && remaining > last_remaining) {
      ++restarts;
    }
    last_remaining = remaining;
    std::this_thread::sleep_for(kPauseBetweenSteps);
  }
  {
    auto guard = db.lock();
    sqlite3_backup_finish(backup);
  }
  if (rc != SQLITE_DONE) return std::unexpected(std::string(sqlite3_errstr(rc)));
  return {};
}

std::expected<void, std::string> copy_database(Database& db, const std::filesystem::path& target) {
  sqlite3* copy = nullptr;
  if (sqlite3_open(target.c_str(), &copy) != SQLITE_OK) {
    std::string error = copy ? sqlite3_errmsg(copy) : "out of memory";
    sqlite3_close(copy);
    return std::unexpected(error);
  }
  auto copied = copy_in_steps(db, copy);
  // The copy takes the live database's WAL mode; a backup is meant to be one file that opens
  // anywhere, read-only included.
  if (copied && sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    copied = std::unexpected(std::string(sqlite3_errmsg(copy)));
  }
  sqlite3_close(copy);
  return copied;
}

void remove_old_backups(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const auto name = entry.path().filename().string();
    if (name.starts_with("quorvell-") && entry.path().extension() == ".db") files.push_back(entry.path());
  }
  if (files.size() <= kBackupsKept) return;
  // Names start with the time, so name order is age order.
  std::sort(files.begin(), files.end());
  for (std::size_t i = 0; i + kBackupsKept < files.size(); ++i) std::filesystem::remove(files[i], ec);
}

}  // namespace

std::expected<nlohmann::json, std::string> run_backup(Database& db, RecordIdGenerator& ids,
                                                      const std::filesystem::path& home) {
  const auto now = std::chrono::system_clock::now();
  const std::string id = ids.next();
  const auto folder = home / "backups";
  const std::string name = "quorvell-" + file_stamp(now) + "-" + id + ".db";
  const auto partial = folder / (name + ".partial");

  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::expected<void, std::string> copied =
      ec ? std::unexpected(ec.message()) : copy_database(db, partial);
  // The copy appears under its final name only when complete.
  if (copied) {
    std::filesystem::rename(partial, folder / name, ec);
    if (ec) copied = std::unexpected(ec.message());
  }
  if (!copied) std::filesystem::remove(partial, ec);
  else remove_old_backups(folder);

  nlohmann::json entry = {
      {"id", id},
      {"status", copied ? "success" : "failed"},
      {"backup_type", "sqlite"},
      {"detail", copied ? "SQLite 热备完成：backups/" + name : "SQLite 热备失败：" + copied.error()},
      {"created_at", iso_local(now)}};
  auto logged = db.execute(
      "INSERT INTO backup_logs (id, status, backup_type, detail, created_at) VALUES (?, ?, ?, ?, ?)",
      {entry["id"], entry["status"], entry["backup_type"], entry["detail"], entry["created_at"]});
  if (!logged) return std::unexpected(logged.error());
  return entry;
}

void add_backup_routes(Router& router, Database& db, RecordIdGenerator& ids,
                       std::filesystem::path home, PublishEvent publish) {
  using boost::beast::http::verb;
  router.add(verb::post, "/api/v1/backup/run",
             [&db, &ids, home, publish](const ApiRequest&) -> ApiResult {
               auto entry = run_backup(db, ids, home);
               if (!entry) return std::unexpected(internal_error(entry.error()));
               publish("backup.completed", {{"id", (*entry)["id"]}});
               if ((*entry)["status"] != "success") {
                 return std::unexpected(ApiError{500, {"备份失败，详情见备份日志。", "The backup failed; see the backup log."}});
               }
               return Reply{200, *entry};
             });
  router.add(verb::get, "/api/v1/backup/logs", [&db](const ApiRequest&) -> ApiResult {
    auto rows = db.query(
        "SELECT id, status, backup_type, detail, created_at FROM backup_logs ORDER BY id DESC LIMIT 100");
    if (!rows) return std::unexpected(internal_error(rows.error()));
    return Reply{200, nlohmann::json(*rows)};
  });
}

}  // namespace quorvell::engine
