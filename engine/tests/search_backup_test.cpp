// Global search over captured items, and the database backup.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "sections/backup.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;

// Percent-encodes every byte other than letters, digits and -_. so multi-byte UTF-8 and the quote
// and percent queries below reach the server unchanged. The cast to unsigned char keeps
// std::isalnum defined for bytes above 127.
std::string url_encode(const std::string& text) {
  std::string encoded;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      encoded += static_cast<char>(c);
    } else {
      // Three characters for the percent sign and two hex digits, plus the terminating null, fill
      // the four bytes exactly.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      encoded += hex;
    }
  }
  return encoded;
}

TEST(Search, FindsCapturedInboxItems) {
  RunningEngine engine;
  // Every matching case should find this mixed-script item. The second item gives the two-term
  // case a text that matches only one of its terms.
  auto meeting = engine.call(verb::post, "/api/v1/inbox",
                             R"({"raw_content": "周五会议纪要：Quarterly planning with the design team"})")
                     .json();
  ASSERT_EQ(engine.call(verb::post, "/api/v1/inbox", R"({"raw_content": "buy oat milk"})").status, 201u);

  struct Case {
    std::string query;
    std::vector<std::string> ids;
  };
  const std::string id = meeting["id"];
  // Expected ids per query. Matching ignores case and the spaces around and between terms, and
  // every term must match the same item. Queries made only of a percent sign or a quote must match
  // nothing rather than fail.
  const std::vector<Case> cases = {
      {"planning", {id}},
      {"PLANNING", {id}},
      {"会议", {id}},            // shorter than the index's trigram
      {"会议纪要", {id}},
      {"  design   team ", {id}},  // every term must match
      {"design milk", {}},
      {"nothing-like-this", {}},
      {"%", {}},
      {"\"", {}},
  };
  for (const auto& c : cases) {
    auto result = engine.call(verb::get, "/api/v1/search?scope=all&q=" + url_encode(c.query));
    ASSERT_EQ(result.status, 200u) << c.query << " " << result.body;
    auto lists = result.json();
    // The response holds eight lists, one per searchable section, even when only the inbox has
    // hits.
    ASSERT_EQ(lists.size(), 8u);
    std::vector<std::string> found;
    for (const auto& entry : lists["inbox"]) found.push_back(entry["id"]);
    EXPECT_EQ(found, c.ids) << c.query;
    for (const char* empty : {"todos", "obsidian_docs", "invest_assets", "biz_projects", "biz_contacts",
                              "software_items", "agent_sessions"}) {
      EXPECT_EQ(lists[empty], nlohmann::json::array()) << empty;
    }
  }

  // Without a scope the inbox is still searched. The entry's title is the captured text, and its
  // snippet contains the matched term.
  auto entry = engine.call(verb::get, "/api/v1/search?q=planning").json()["inbox"][0];
  EXPECT_EQ(entry["title"], meeting["raw_content"]);
  EXPECT_NE(entry["snippet"].get<std::string>().find("planning"), std::string::npos);
}

TEST(Search, FollowsEditsAndDeletesAndChecksScope) {
  RunningEngine engine;
  auto item = engine.call(verb::post, "/api/v1/inbox", R"({"raw_content": "alpha"})").json();
  const std::string url = "/api/v1/inbox/" + item["id"].get<std::string>();
  // After the edit only the new text is found, so the index follows updates.
  ASSERT_EQ(engine.call(verb::patch, url, R"({"raw_content": "omega"})").status, 200u);
  EXPECT_TRUE(engine.call(verb::get, "/api/v1/search?q=alpha").json()["inbox"].empty());
  EXPECT_EQ(engine.call(verb::get, "/api/v1/search?q=omega").json()["inbox"].size(), 1u);
  // A scope naming another section leaves the inbox list empty, while an unknown scope such as
  // `everything` is refused with 400.
  EXPECT_EQ(engine.call(verb::get, "/api/v1/search?q=omega&scope=todos").json()["inbox"].size(), 0u);
  // Once the item is deleted, it drops out of the results too.
  ASSERT_EQ(engine.call(verb::delete_, url).status, 204u);
  EXPECT_TRUE(engine.call(verb::get, "/api/v1/search?q=omega").json()["inbox"].empty());
  EXPECT_EQ(engine.call(verb::get, "/api/v1/search?q=x&scope=everything").status, 400u);
}

TEST(Backup, WritesACopyThatSqliteCanRead) {
  RunningEngine engine;
  ASSERT_EQ(engine.call(verb::post, "/api/v1/inbox", R"({"raw_content": "keep me safe"})").status, 201u);
  // Before any run, the health report has a null last backup time.
  EXPECT_TRUE(http_request(engine.port(), verb::get, "/api/v1/health").json()["last_backup_at"].is_null());
  auto run = engine.call(verb::post, "/api/v1/backup/run");
  ASSERT_EQ(run.status, 200u) << run.body;
  auto entry = run.json();
  EXPECT_EQ(entry["status"], "success");

  std::vector<std::filesystem::path> copies;
  // Exactly one file must appear in the backups folder under the engine's home, and it must have a
  // .db extension.
  for (const auto& file : std::filesystem::directory_iterator(engine.home() / "home" / "backups")) {
    copies.push_back(file.path());
  }
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].extension(), ".db");
  sqlite3* copy = nullptr;
  // Opening the copy read-only with the SQLite library and reading the inbox table shows it is a
  // working database that holds the item captured before the run.
  ASSERT_EQ(sqlite3_open_v2(copies[0].c_str(), &copy, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(copy, "SELECT raw_content FROM inbox_items", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "keep me safe");
  sqlite3_finalize(statement);
  sqlite3_close(copy);

  // The log holds exactly the entry the run returned, and health now reports that entry's creation
  // time.
  auto logs = engine.call(verb::get, "/api/v1/backup/logs").json();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], entry);
  auto health = http_request(engine.port(), verb::get, "/api/v1/health").json();
  EXPECT_EQ(health["last_backup_at"], entry["created_at"]);
}

TEST(Backup, KeepsOnlyTheNewestCopies) {
  RunningEngine engine;
  // Two more runs than the number kept, so the two oldest copies must be removed from disk.
  for (std::size_t i = 0; i < kBackupsKept + 2; ++i) {
    ASSERT_EQ(engine.call(verb::post, "/api/v1/backup/run").status, 200u);
  }
  std::size_t copies = 0;
  for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(engine.home() / "home" / "backups")) {
    ++copies;
  }
  EXPECT_EQ(copies, kBackupsKept);
  auto logs = engine.call(verb::get, "/api/v1/backup/logs").json();
  // Pruning removes files only: every run keeps its log entry.
  EXPECT_EQ(logs.size(), kBackupsKept + 2);
  // Log ids compare as strings, with the newest entry first.
  EXPECT_GT(logs[0]["id"].get<std::string>(), logs[1]["id"].get<std::string>()) << "newest first";
}

}  // namespace
}  // namespace quorvell::engine::testing
