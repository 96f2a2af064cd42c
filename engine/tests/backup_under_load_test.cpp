// A backup of a large database while requests and writes go on: requests keep being answered,
// and the copy is one consistent, readable database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using Clock = std::chrono::steady_clock;

// About the size of a well-used workbench: 200 blobs of a megabyte.
constexpr int kBallastMegabytes = 200;

// Runs statements on the engine's database file through a connection of its own, as another
// program would. Returns the first error text, or "" when all ran.
std::string run_elsewhere(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string error;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) error = "cannot open";
  sqlite3_busy_timeout(db, 10000);
  char* message = nullptr;
  if (error.empty() && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    error = message ? message : "failed";
  }
  sqlite3_free(message);
  sqlite3_close(db);
  return error;
}

// The single text answer of a query on a database opened read-only.
std::string query_read_only(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    answer = "cannot prepare: " + std::string(sqlite3_errmsg(db));
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      answer = sqlite3_step(statement) == SQLITE_ROW
                   ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                   : "no row";
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return answer;
}

struct Latencies {
  std::vector<double> milliseconds;
  int failures = 0;

  [[nodiscard]] double percentile(double share) {
    if (milliseconds.empty()) return 0;
    std::sort(milliseconds.begin(), milliseconds.end());
    return milliseconds[static_cast<std::size_t>(share * static_cast<double>(milliseconds.size() - 1))];
  }
};

// Sends `request` again and again until `done` says so, timing each answer.
Latencies keep_asking(const std::function<HttpResult()>& request, const std::function<bool()>& done) {
  Latencies latencies;
  while (!done()) {
    const auto start = Clock::now();
    auto result = request();
    latencies.milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (result.status != 200) ++latencies.failures;
  }
  return latencies;
}

TEST(BackupUnderLoad, RequestsGoOnAndTheCopyIsConsistentDespiteWrites) {
  RunningEngine engine;
  const auto database = engine.home() / "home" / "quorvell.db";
  ASSERT_EQ(run_elsewhere(database,
                          "CREATE TABLE ballast (data BLOB);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                              std::to_string(kBallastMegabytes) +
                              ") INSERT INTO ballast SELECT zeroblob(1048576) FROM n;"
                              "PRAGMA wal_checkpoint(TRUNCATE);"),
            "");
  ASSERT_EQ(engine.call(verb::post, "/api/v1/inbox", R"({"raw_content": "before"})").status, 201u);

  auto health = [&] { return http_request(engine.port(), verb::get, "/api/v1/health"); };
  auto list = [&] { return engine.call(verb::get, "/api/v1/inbox"); };
  // Each write makes the kept list stale, so every list during the copy needs the database.
  std::atomic<int> written = 0;
  std::atomic<int> attempted = 0;
  auto write = [&] {
    ++attempted;
    auto created = engine.call(verb::post, "/api/v1/inbox",
                               nlohmann::json{{"raw_content", "during " + std::to_string(written.load())}}.dump());
    if (created.status == 201) ++written;
    return HttpResult{created.status == 201 ? 200u : created.status, {}, {}};
  };

  // Health, lists and writes at once, each on its own connection and thread, until `done`.
  struct Traffic {
    Latencies health, list, writes;
  };
  auto traffic_until = [&](const std::function<bool()>& done) {
    Traffic traffic;
    std::thread health_thread([&] { traffic.health = keep_asking(health, done); });
    std::thread list_thread([&] { traffic.list = keep_asking(list, done); });
    traffic.writes = keep_asking(write, done);
    health_thread.join();
    list_thread.join();
    return traffic;
  };

  Traffic quiet = traffic_until([&] { return attempted >= 100; });
  const int written_before_copy = written;

  std::atomic<bool> copying = true;
  Traffic during;
  std::thread traffic_thread([&] { during = traffic_until([&] { return !copying.load(); }); });
  // Once the copy is under way, one write through another connection, which makes it start over.
  std::thread other_program([&] {
    while (copying && written < written_before_copy + 3) std::this_thread::yield();
    EXPECT_EQ(run_elsewhere(database, "INSERT INTO ballast VALUES (x'00')"), "");
  });
  const auto copy_start = Clock::now();
  auto run = engine.call(verb::post, "/api/v1/backup/run");
  const double copy_seconds = std::chrono::duration<double>(Clock::now() - copy_start).count();
  copying = false;
  traffic_thread.join();
  other_program.join();
  ASSERT_EQ(run.status, 200u) << run.body;

  EXPECT_EQ(during.health.failures + during.list.failures + during.writes.failures, 0);
  // Requests are answered while the copy runs, not once it is over.
  EXPECT_GE(during.list.milliseconds.size(), 2u);
  EXPECT_GE(during.health.milliseconds.size(), 2u);
  std::printf(
      "backup of %d MB in %.2f s; p99 with writes going on, without a copy: health %.1f ms, "
      "list %.1f ms; during the copy: health %.1f ms (%zu requests), list %.1f ms (%zu "
      "requests), %zu writes\n",
      kBallastMegabytes, copy_seconds, quiet.health.percentile(0.99), quiet.list.percentile(0.99),
      during.health.percentile(0.99), during.health.milliseconds.size(),
      during.list.percentile(0.99), during.list.milliseconds.size(),
      during.writes.milliseconds.size());

  std::vector<std::filesystem::path> copies;
  for (const auto& file : std::filesystem::directory_iterator(engine.home() / "home" / "backups")) {
    copies.push_back(file.path());
  }
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(query_read_only(copies[0], "PRAGMA integrity_check"), "ok");
  // One state: the ballast whole, and the notes of some moment between the copy's start and end.
  const int ballast = std::stoi(query_read_only(copies[0], "SELECT COUNT(*) FROM ballast"));
  EXPECT_TRUE(ballast == kBallastMegabytes || ballast == kBallastMegabytes + 1) << ballast;
  const int notes = std::stoi(query_read_only(copies[0], "SELECT COUNT(*) FROM inbox_items"));
  EXPECT_GE(notes, 1 + written_before_copy);
  EXPECT_LE(notes, 1 + written.load());
}

}  // namespace
}  // namespace quorvell::engine::testing
