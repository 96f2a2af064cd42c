#include "sections/backup.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <chrono>
#include <thread>
#include <vector>

#include "core/clock.hpp"
#include "sections/settings.hpp"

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

// Writes one row of the backup log and returns it.
std::expected<nlohmann::json, std::string> log_backup(Database& db, const std::string& id, bool succeeded,
                                                      const std::string& type, const std::string& detail,
                                                      std::chrono::system_clock::time_point when) {
  nlohmann::json entry = {{"id", id},
                          {"status", succeeded ? "success" : "failed"},
                          {"backup_type", type},
                          {"detail", detail},
                          {"created_at", iso_local(when)}};
  auto logged = db.execute(
      "INSERT INTO backup_logs (id, status, backup_type, detail, created_at) VALUES (?, ?, ?, ?, ?)",
      {entry["id"], entry["status"], entry["backup_type"], entry["detail"], entry["created_at"]});
  if (!logged) return std::unexpected(logged.error());
  return entry;
}

// The vault's Git backup when the settings ask for one: its log row, or null when they do not.
std::expected<nlohmann::json, std::string> run_git_backup(Database& db, RecordIdGenerator& ids, const GitRunner& git) {
  auto settings = load_settings(db);
  if (!settings) return std::unexpected(settings.error());
  if ((*settings)["backup_git_enabled"] != true) return nullptr;
  const auto outcome = back_up_vault_with_git((*settings)["obsidian_vault_path"].get<std::string>(), git);
  return log_backup(db, ids.next(), outcome.succeeded, "obsidian_git", outcome.detail,
                    std::chrono::system_clock::now());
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

  return log_backup(db, id, copied.has_value(), "sqlite",
                    copied ? "SQLite 热备完成：backups/" + name : "SQLite 热备失败：" + copied.error(), now);
}

void add_backup_routes(Router& router, Database& db, RecordIdGenerator& ids,
                       std::filesystem::path home, GitRunner git, PublishEvent publish) {
  using boost::beast::http::verb;
  auto running = std::make_shared<std::mutex>();
  router.add(
      verb::post, "/api/v1/backup/run",
      [&db, &ids, home, git = std::move(git), publish, running](const ApiRequest&) -> ApiResult {
        std::unique_lock<std::mutex> one_at_a_time(*running, std::try_to_lock);
        if (!one_at_a_time.owns_lock()) {
          return std::unexpected(conflict({"已有一次备份正在进行，请稍后再试。", "A backup is already running; try again shortly."}));
        }
        auto entry = run_backup(db, ids, home);
        if (!entry) return std::unexpected(internal_error(entry.error()));
        auto git_entry = run_git_backup(db, ids, git);
        publish("backup.completed", {{"id", (*entry)["id"]}});
        if (!git_entry) return std::unexpected(internal_error(git_entry.error()));
        if ((*entry)["status"] != "success") {
          return std::unexpected(ApiError{500, {"备份失败，详情见备份日志。", "The backup failed; see the backup log."}});
        }
        if (!git_entry->is_null()) (*entry)["git"] = *git_entry;
        return Reply{200, *entry};
      },
      // A push may wait on a remote for minutes.
      Pace::outbound);
  router.add(verb::get, "/api/v1/backup/logs", [&db](const ApiRequest&) -> ApiResult {
    auto rows = db.query(
        "SELECT id, status, backup_type, detail, created_at FROM backup_logs ORDER BY id DESC LIMIT 100");
    if (!rows) return std::unexpected(internal_error(rows.error()));
    return Reply{200, nlohmann::json(*rows)};
  });
}

}  // namespace quorvell::engine
