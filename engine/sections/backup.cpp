#include "sections/backup.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "core/clock.hpp"

namespace quorvell::engine {

namespace {

std::expected<void, std::string> copy_database(Database& db, const std::filesystem::path& target) {
  sqlite3* copy = nullptr;
  if (sqlite3_open(target.c_str(), &copy) != SQLITE_OK) {
    std::string error = copy ? sqlite3_errmsg(copy) : "out of memory";
    sqlite3_close(copy);
    return std::unexpected(error);
  }
  std::string error;
  {
    auto guard = db.lock();
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db.handle(), "main");
    if (backup == nullptr) {
      error = sqlite3_errmsg(copy);
    } else {
      int rc = sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
      if (rc != SQLITE_DONE) error = sqlite3_errstr(rc);
    }
  }
  // The copy takes the live database's WAL mode; a backup is meant to be one file that opens
  // anywhere, read-only included.
  if (error.empty() && sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(copy);
  }
  sqlite3_close(copy);
  if (!error.empty()) return std::unexpected(error);
  return {};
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
