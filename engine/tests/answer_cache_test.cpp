// Answers kept serialized between writes: what makes them stale, and lists that always show the
// latest writes, whichever connection or thread made them.
#include "api/answer_cache.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using namespace std::chrono_literals;

// Each test gets a fresh database file in a temporary directory with an empty notes table. made_
// counts the runs of the counting_notes producer, which lets a test tell a kept answer from a
// remade one.
class AnswerCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::open(dir_.path() / "test.db");
    ASSERT_TRUE(opened) << opened.error();
    db_ = std::move(*opened);
    ASSERT_TRUE(db_->exec("CREATE TABLE notes (text TEXT)"));
  }

  // Answers with the number of notes and counts how often it was asked to.
  std::function<ApiResult()> counting_notes() {
    return [this]() -> ApiResult {
      ++made_;
      auto rows = db_->query("SELECT COUNT(*) AS n FROM notes");
      if (!rows) return std::unexpected(internal_error(rows.error()));
      // The count goes into the reply as a value. text_of reads it back as serialized text, so
      // zero reads "0" while a string reads with its quotes, as the capacity test expects.
      return Reply{200, rows->front()["n"]};
    };
  }

  // A failed result is recorded as a test failure, but "" is still returned so the caller's
  // comparison fails instead of dereferencing a missing body.
  static std::string text_of(const ApiResult& result) {
    EXPECT_TRUE(result);
    if (!result || !result->body_text) return "";
    return *result->body_text;
  }

  // Declared before db_, so the database is destroyed before the temporary directory object, since
  // members are destroyed in reverse order.
  TempDir dir_;
  std::unique_ptr<Database> db_;
  int made_ = 0;
};

// Each case empties the table, builds a fresh cache with capacity 4 and an hour's age so age never
// decides, asks once, runs `between`, then asks again. `remade` says whether the second ask must
// run the producer again.
TEST_F(AnswerCacheTest, KeptUntilACommittedWrite) {
  struct Case {
    std::string name;
    std::function<void(Database&)> between;
    bool remade;
    std::string second_answer;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Database&) {}, false, "0"},
      {"a read", [](Database& db) { ASSERT_TRUE(db.query("SELECT * FROM notes")); }, false, "0"},
      {"a single insert",
       [](Database& db) { ASSERT_TRUE(db.execute("INSERT INTO notes VALUES ('a')")); }, true, "1"},
      {"a committed transaction",
       [](Database& db) {
         Transaction transaction(db);
         ASSERT_TRUE(db.execute("INSERT INTO notes VALUES ('a')"));
         ASSERT_TRUE(transaction.commit());
       },
       true, "1"},
      {"a transaction rolled back",
       [](Database& db) {
         // No commit here: the transaction is left to its scope's end. The expected "0" with no
         // remake means an insert that never commits must not make the kept answer stale.
         Transaction transaction(db);
         ASSERT_TRUE(db.execute("INSERT INTO notes VALUES ('a')"));
       },
       false, "0"},
  };
  for (const auto& c : cases) {
    // The table is emptied before the cache is built, so this delete cannot make the new cache's
    // first answer stale.
    ASSERT_TRUE(db_->exec("DELETE FROM notes"));
    AnswerCache cache(*db_, 4, 1h);
    made_ = 0;
    EXPECT_EQ(text_of(cache.answer("count", counting_notes())), "0") << c.name;
    c.between(*db_);
    EXPECT_EQ(text_of(cache.answer("count", counting_notes())), c.second_answer) << c.name;
    // Two producer runs mean the second ask remade the answer; one means it was served from the
    // cache.
    EXPECT_EQ(made_, c.remade ? 2 : 1) << c.name;
  }
}

// An error is never kept, so the producer runs on each ask. The last ask uses a different producer
// and gets "0", which shows nothing failed was stored under "x".
TEST_F(AnswerCacheTest, FailuresAreNotKept) {
  AnswerCache cache(*db_, 4, 1h);
  auto failing = [this]() -> ApiResult {
    ++made_;
    return std::unexpected(not_found({"无", "none"}));
  };
  EXPECT_EQ(cache.answer("x", failing).error().status, 404u);
  EXPECT_EQ(cache.answer("x", failing).error().status, 404u);
  EXPECT_EQ(made_, 2);
  EXPECT_EQ(text_of(cache.answer("x", counting_notes())), "0");
}

// Capacity 2 with four keys, asked over two rounds. Whatever is kept or pushed out, each key must
// come back with its own name, never another key's answer.
TEST_F(AnswerCacheTest, KeysKeepTheirOwnAnswersPastTheCapacity) {
  AnswerCache cache(*db_, 2, 1h);
  auto named = [](std::string name) { return [name]() -> ApiResult { return Reply{200, name}; }; };
  for (int round = 0; round < 2; ++round) {
    for (const std::string key : {"a", "b", "c", "d"}) {
      EXPECT_EQ(text_of(cache.answer(key, named(key))), "\"" + key + "\"") << key;
    }
  }
}

// With a maximum age of zero, a kept answer is already too old by the next ask, so both asks run
// the producer.
TEST_F(AnswerCacheTest, AnAnswerPastItsAgeIsMadeAnew) {
  AnswerCache cache(*db_, 4, 0s);
  (void)cache.answer("count", counting_notes());
  (void)cache.answer("count", counting_notes());
  EXPECT_EQ(made_, 2);
}

// Starts `count` threads that each ask the cache for `key` once they are released, and keeps
// their answers' texts.
class Askers {
 public:
  // Each thread copies key and make but holds the cache by reference, so the cache must outlive
  // join(). started_ is raised before the ask, so it counts threads about to ask, not threads that
  // have asked.
  Askers(AnswerCache& cache, std::string key, std::function<ApiResult()> make, int count) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this, &cache, key, make] {
        ++started_;
        auto answered = cache.answer(key, make);
        std::lock_guard lock(mutex_);
        texts_.push_back(answered && answered->body_text ? *answered->body_text : "failed");
      });
    }
  }
  // Waits until every thread is about to ask, then a little longer so that they are inside.
  void wait_until_asking(int count) const {
    while (started_ < count) std::this_thread::yield();
    // started_ cannot show that a thread is inside answer(), so this pause is only a timing
    // allowance that the concurrency tests rely on.
    std::this_thread::sleep_for(50ms);
  }
  // Must be called before destruction, because destroying a joinable std::thread terminates the
  // program. texts_ is read without the lock only after every thread has finished.
  std::vector<std::string> join() {
    for (auto& thread : threads_) thread.join();
    return texts_;
  }

 private:
  std::atomic<int> started_ = 0;
  std::mutex mutex_;
  std::vector<std::string> texts_;
  std::vector<std::thread> threads_;
};

// While making the first answer, the producer starts six askers with the same producer and waits
// until they are asking. made ending at 1 shows that each of them waited for that answer instead
// of making its own.
TEST_F(AnswerCacheTest, RequestsArrivingWhileAnAnswerIsMadeWaitForThatOne) {
  AnswerCache cache(*db_, 4, 1h);
  constexpr int kWaiting = 6;
  std::atomic<int> made = 0;
  std::unique_ptr<Askers> waiting;
  std::function<ApiResult()> slow_count;
  // The first answer takes a while; everyone else asks in the meantime.
  slow_count = [&]() -> ApiResult {
    // Only the first run starts the askers. If a waiter ran the producer too, made would end above
    // 1.
    if (made++ == 0) {
      waiting = std::make_unique<Askers>(cache, "count", slow_count, kWaiting);
      waiting->wait_until_asking(kWaiting);
    }
    auto rows = db_->query("SELECT COUNT(*) AS n FROM notes");
    return Reply{200, rows->front()["n"]};
  };
  EXPECT_EQ(text_of(cache.answer("count", slow_count)), "0");
  EXPECT_EQ(waiting->join(), std::vector<std::string>(kWaiting, "0"));
  EXPECT_EQ(made, 1);
}

// The first answer counts 0 rows, then a committed insert follows while that answer is still being
// made. An asker that comes after the insert must make its own answer, "1", while the first caller
// still gets its "0".
TEST_F(AnswerCacheTest, AWaitingRequestNeverTakesAnAnswerOlderThanItsLastWrite) {
  AnswerCache cache(*db_, 4, 1h);
  std::unique_ptr<Askers> late;
  bool first = true;
  // The first answer is counted before a write that commits while it is still being made; a
  // request that comes after that write must not be given it.
  auto counting_then_writing = [&]() -> ApiResult {
    auto rows = db_->query("SELECT COUNT(*) AS n FROM notes");
    // std::exchange returns true once and leaves false, so only the first run writes and starts
    // the late asker.
    if (std::exchange(first, false)) {
      EXPECT_TRUE(db_->execute("INSERT INTO notes VALUES ('a')"));
      late = std::make_unique<Askers>(cache, "count", counting_notes(), 1);
      late->wait_until_asking(1);
    }
    return Reply{200, rows->front()["n"]};
  };
  EXPECT_EQ(text_of(cache.answer("count", counting_then_writing)), "0");
  EXPECT_EQ(late->join(), std::vector<std::string>{"1"});
}

// Three waiters arrive while a failing answer is made. All three get the failure, and the producer
// ran once. made_ at 0 shows the waiters never ran counting_notes. The final ask does run it, so
// the failure was not kept.
TEST_F(AnswerCacheTest, WaitingRequestsShareAFailureButItIsNotKept) {
  AnswerCache cache(*db_, 4, 1h);
  std::unique_ptr<Askers> waiting;
  std::atomic<int> made = 0;
  auto failing_slowly = [&]() -> ApiResult {
    if (made++ == 0) {
      waiting = std::make_unique<Askers>(cache, "x", counting_notes(), 3);
      waiting->wait_until_asking(3);
    }
    return std::unexpected(not_found({"无", "none"}));
  };
  EXPECT_FALSE(cache.answer("x", failing_slowly));
  EXPECT_EQ(waiting->join(), std::vector<std::string>(3, "failed"));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(made_, 0);
  EXPECT_EQ(text_of(cache.answer("x", counting_notes())), "0");
}

// The query string is appended as given. The raw_content of each listed item is collected in the
// order the list returns.
std::vector<std::string> listed_texts(const RunningEngine& engine, const std::string& query = "") {
  auto listed = engine.call(verb::get, "/api/v1/inbox" + query);
  EXPECT_EQ(listed.status, 200u) << listed.body;
  std::vector<std::string> texts;
  for (const auto& item : listed.json()) texts.push_back(item["raw_content"]);
  return texts;
}

// Each write is followed at once by lists under several status filters. Each kept list must
// already show the write: after creating, archiving, changing the text and deleting.
TEST(CachedLists, FollowEveryWriteMadeJustBefore) {
  RunningEngine engine;
  using Texts = std::vector<std::string>;
  // Each call is a connection of its own, so writes and lists never share one.
  EXPECT_EQ(listed_texts(engine), Texts{});
  auto created = engine.call(verb::post, "/api/v1/inbox", R"({"raw_content": "one"})");
  ASSERT_EQ(created.status, 201u);
  const std::string url = "/api/v1/inbox/" + created.json()["id"].get<std::string>();
  EXPECT_EQ(listed_texts(engine), Texts{"one"});
  EXPECT_EQ(listed_texts(engine, "?status=pending"), Texts{"one"});
  EXPECT_EQ(listed_texts(engine, "?status=archived"), Texts{});

  // Archiving moves the item from the pending list to the archived list, so both of those kept
  // answers must go stale.
  ASSERT_EQ(engine.call(verb::patch, url, R"({"status": "archived"})").status, 200u);
  EXPECT_EQ(listed_texts(engine, "?status=pending"), Texts{});
  EXPECT_EQ(listed_texts(engine, "?status=archived"), Texts{"one"});

  ASSERT_EQ(engine.call(verb::patch, url, R"({"raw_content": "changed"})").status, 200u);
  EXPECT_EQ(listed_texts(engine), Texts{"changed"});

  ASSERT_EQ(engine.call(verb::delete_, url).status, 204u);
  EXPECT_EQ(listed_texts(engine), Texts{});
  EXPECT_EQ(listed_texts(engine, "?status=archived"), Texts{});
}

// The second filter differs from the first only by an encoded trailing semicolon. Asking for
// "pending" again afterwards shows the empty answer for the unknown status did not replace the
// kept one.
TEST(CachedLists, FilterValuesThatLookAlikeAreNotConfused) {
  RunningEngine engine;
  ASSERT_EQ(engine.call(verb::post, "/api/v1/inbox", R"({"raw_content": "x"})").status, 201u);
  // Unknown statuses match nothing; each must get its own answer, not that of another key.
  EXPECT_EQ(listed_texts(engine, "?status=pending").size(), 1u);
  EXPECT_EQ(listed_texts(engine, "?status=pending%3B").size(), 0u);
  EXPECT_EQ(listed_texts(engine, "?status=pending").size(), 1u);
}

// Four writers each create eight records and list after each create. A writer's list must hold its
// own new text and at least as many items as that writer alone has made. The final list holds all
// 32.
TEST(CachedLists, ConcurrentWritersEachSeeTheirOwnRecords) {
  RunningEngine engine;
  constexpr int kThreads = 4;
  constexpr int kRounds = 8;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&engine, t] {
      for (int round = 0; round < kRounds; ++round) {
        const std::string text = "writer " + std::to_string(t) + " round " + std::to_string(round);
        auto created =
            engine.call(verb::post, "/api/v1/inbox", nlohmann::json{{"raw_content", text}}.dump());
        ASSERT_EQ(created.status, 201u) << created.body;
        auto texts = listed_texts(engine);
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
        // For example, at round 3 this writer has made four records, so its list must hold at
        // least four.
        EXPECT_GE(texts.size(), static_cast<std::size_t>(round + 1)) << text;
      }
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(listed_texts(engine).size(), static_cast<std::size_t>(kThreads * kRounds));
}

}  // namespace
}  // namespace quorvell::engine::testing
