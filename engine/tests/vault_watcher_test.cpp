// The notes watcher: outside edits reach the index in batches with one event each, ids follow
// renames and moves, the engine's own writes are not imported again, and a vault that cannot
// be watched is rescanned until it can.
#include "vault/vault_watcher.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <fstream>

#include "storage/schema.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

// Creates any missing parent folders first, so a single call can place a note several levels deep,
// as the nested-folder and burst tests need; binary mode writes the text byte for byte.
void write_text(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete before the caller does anything that reads it.
  std::ofstream(file, std::ios::binary) << text;
}

// Folder notices a test hands out by hand; watching fails with `watch_error` when set.
class ScriptedEvents final : public FolderEvents {
 public:
  // Zero means every watch call succeeds; any other value is returned from every watch call as its
  // error.
  explicit ScriptedEvents(int watch_error = 0) : watch_error_(watch_error) {}
  std::expected<void, int> watch(const FolderHandle&, bool) override {
    if (watch_error_ != 0) return std::unexpected(watch_error_);
    return {};
  }
  void clear() override {}
  // Blocks until a notice is queued, interrupt is called, or the limit passes. The woken flag is
  // reset on each return so one interrupt does not keep later waits from blocking. With nothing
  // queued (a timeout or an interrupt) it returns a default-constructed notice.
  FolderNotice wait(std::chrono::milliseconds limit) override {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [this] { return !notices_.empty() || woken_; });
    woken_ = false;
    if (notices_.empty()) return {};
    FolderNotice notice = notices_.front();
    notices_.pop_front();
    return notice;
  }
  void interrupt() override {
    std::lock_guard lock(mutex_);
    woken_ = true;
    changed_.notify_all();
  }
  // Queues the notice and wakes any waiter; notices come out of wait in the order they were sent.
  void send(FolderNotice notice) {
    std::lock_guard lock(mutex_);
    notices_.push_back(notice);
    changed_.notify_all();
  }

 private:
  int watch_error_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<FolderNotice> notices_;
  // Set by interrupt and tested by the wait predicate, both under the mutex, so an interrupt sent
  // before wait starts is still seen.
  bool woken_ = false;
};

// A vault writer and a watcher over a fresh database and a vault in a temporary folder, with
// the events they publish.
class WatcherFixture : public ::testing::Test {
 protected:
  // The settings lambda returns settings_ on every call, so a test that changes settings_ later,
  // as the relocation test does, reaches the writer without rebuilding it. The managed folder is
  // made before the writer exists, so the vault location is valid from the start.
  void SetUp() override {
    db_ = std::move(Database::open(home_.path() / "quorvell.db").value());
    ASSERT_TRUE(migrate_core_schema(*db_));
    fs::create_directories(managed());
    settings_ = {{"obsidian_vault_path", vault().string()}, {"obsidian_managed_prefix", "Quorvell"}};
    writer_ = std::make_unique<VaultWriter>(
        *db_, ids_, [this]() -> std::expected<json, std::string> { return settings_; }, publisher());
  }
  // Stops the watcher before the fixture's members go away, since the watcher holds the writer by
  // reference and a publisher that writes into events_.
  void TearDown() override {
    if (watcher_) watcher_->stop();
  }

  // Each event is appended as {event, payload} under the mutex and announced on published_, which
  // next_event and wait_until wait on. The writer and the watcher get publishers that all feed
  // this one list, so their events interleave in publishing order.
  PublishEvent publisher() {
    return [this](const std::string& event, const json& payload) {
      std::lock_guard lock(mutex_);
      events_.push_back({{"event", event}, {"payload", payload}});
      published_.notify_all();
    };
  }

  // Replaces any earlier watcher. Timings keep their defaults unless a test passes batch and
  // retry.
  void start(std::unique_ptr<FolderEvents> events, WatcherTimings timings = {}) {
    watcher_ = std::make_unique<VaultWatcher>(*writer_, publisher(), std::move(events), timings);
    watcher_->start();
  }

  // Returns only once the watcher reports active, so files written afterwards fall under a live
  // watch. An ASSERT inside a void helper ends only this helper, not the test.
  void start_inotify() {
    auto events = inotify_folder_events();
    ASSERT_TRUE(events);
    start(std::move(*events));
    wait_until([this] { return watcher_->active(); });
  }

  [[nodiscard]] fs::path vault() const { return home_.path() / "vault"; }
  [[nodiscard]] fs::path managed() const { return vault() / "Quorvell"; }

  // The first event named `name` published after the `seen` events before it.
  json next_event(const std::string& name, std::size_t& seen) {
    std::unique_lock lock(mutex_);
    json found;
    // Scanning resumes at `seen` and moves it past the match, so calls sharing one counter never
    // return the same event twice. If 10 seconds pass with no match, the result is a null json, a
    // failure is recorded, and `seen` is left at the end of the list.
    const bool arrived = published_.wait_for(lock, 10s, [&] {
      for (; seen < events_.size(); ++seen) {
        if (events_[seen]["event"] == name) {
          found = events_[seen++];
          return true;
        }
      }
      return false;
    });
    EXPECT_TRUE(arrived) << "no " << name;
    return found;
  }

  // Counts every event published so far with that name, whatever any `seen` counter says.
  std::size_t event_count(const std::string& name) {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(events_.begin(), events_.end(), [&](const json& e) { return e["event"] == name; }));
  }

  // Waits for a state the watcher reaches without an event of its own.
  template <typename Condition>
  void wait_until(Condition condition) {
    // Checks the condition at least every 20 ms. A publish wakes the wait early, but the state can
    // change with no publish, so the short timeout makes sure the condition is tested again. After
    // 10 seconds the final ASSERT fails the test.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
      std::unique_lock lock(mutex_);
      published_.wait_for(lock, 20ms);
    }
    ASSERT_TRUE(condition());
  }

  // An empty string means there is no row for that path; the tests use this to check that a
  // renamed or removed path is gone.
  std::string id_of(const std::string& rel_path) {
    auto rows = db_->query("SELECT id FROM vault_docs WHERE rel_path = ?", {rel_path}).value();
    return rows.empty() ? "" : rows[0]["id"].get<std::string>();
  }

  TempDir home_;
  std::unique_ptr<Database> db_;
  RecordIdGenerator ids_;
  json settings_;
  std::unique_ptr<VaultWriter> writer_;
  std::unique_ptr<VaultWatcher> watcher_;
  std::mutex mutex_;
  std::condition_variable published_;
  std::vector<json> events_;
};

// Calls rescan directly, with no watcher. Three new files are indexed and changed. After a rename
// and a delete, two files remain indexed, one is removed, only the renamed path counts as changed,
// and it keeps the id of its old path. A changed_files rescan with nothing touched reports
// nothing.
TEST_F(WatcherFixture, RescansCountWhatIsIndexedAndWhatWentAway) {
  write_text(managed() / "one.md", "one\n");
  write_text(managed() / "two.md", "two\n");
  write_text(managed() / "three.md", "three\n");
  VaultIndex& index = writer_->index();
  const VaultLocation where = *writer_->locate();
  auto first = index.rescan(where, Reading::every_file);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->indexed, 3);
  EXPECT_EQ(first->changed.size(), 3u);
  const std::string one = id_of("Quorvell/one.md");
  fs::rename(managed() / "one.md", managed() / "uno.md");
  fs::remove(managed() / "two.md");
  auto second = index.rescan(where, Reading::every_file);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->indexed, 2);
  EXPECT_EQ(second->removed, 1);
  EXPECT_EQ(second->changed, std::vector<std::string>{"Quorvell/uno.md"});
  EXPECT_EQ(id_of("Quorvell/uno.md"), one);
  auto unchanged = index.rescan(where, Reading::changed_files);
  ASSERT_TRUE(unchanged);
  EXPECT_FALSE(unchanged->any());
}

TEST_F(WatcherFixture, OutsideEditsKeepIdsThroughReplacesRenamesAndMoves) {
  write_text(managed() / "before.md", "written before the start\n");
  // The note written before start is found by the first rescan and reported in obsidian.reindexed
  // with changed equal to 1.
  start_inotify();
  std::size_t seen = 0;
  EXPECT_EQ(next_event("obsidian.reindexed", seen)["payload"]["changed"], 1);

  write_text(managed() / "note.md", "first text\n");
  EXPECT_EQ(next_event("obsidian.changed", seen)["payload"]["paths"], json({"Quorvell/note.md"}));
  const std::string id = id_of("Quorvell/note.md");
  ASSERT_FALSE(id.empty());

  // An editor's save: a hidden temporary file renamed over the note.
  write_text(managed() / ".note.md.swp", "second text\n");
  fs::rename(managed() / ".note.md.swp", managed() / "note.md");
  next_event("obsidian.changed", seen);
  // The id survives the temporary file being renamed over the note, and the search index holds the
  // new text in exactly one row.
  EXPECT_EQ(id_of("Quorvell/note.md"), id);
  EXPECT_EQ(db_->query("SELECT COUNT(*) AS n FROM search_index WHERE body LIKE '%second text%'").value()[0]["n"], 1);

  // A plain rename keeps the id at the new path and leaves nothing under the old one.
  fs::rename(managed() / "note.md", managed() / "renamed.md");
  next_event("obsidian.changed", seen);
  EXPECT_EQ(id_of("Quorvell/renamed.md"), id);
  EXPECT_EQ(id_of("Quorvell/note.md"), "");

  write_text(managed() / "a" / "b" / "deep.md", "deep note\n");
  next_event("obsidian.changed", seen);
  const std::string deep = id_of("Quorvell/a/b/deep.md");
  // Renaming an ancestor folder moves the nested note's path along with it and keeps its id.
  fs::rename(managed() / "a", managed() / "c");
  next_event("obsidian.changed", seen);
  EXPECT_EQ(id_of("Quorvell/c/b/deep.md"), deep);
  // The moved folder is still watched.
  write_text(managed() / "c" / "b" / "later.md", "later\n");
  EXPECT_EQ(next_event("obsidian.changed", seen)["payload"]["paths"], json({"Quorvell/c/b/later.md"}));

  // A removal is reported as a count in the payload, and the row is dropped.
  fs::remove(managed() / "renamed.md");
  EXPECT_EQ(next_event("obsidian.changed", seen)["payload"]["removed"], 1);
  EXPECT_EQ(id_of("Quorvell/renamed.md"), "");
}

TEST_F(WatcherFixture, ABurstIsIndexedInFewBatches) {
  start_inotify();
  std::size_t seen = 0;
  // Two hundred files go into a new subfolder back to back. The loop reads changed events until
  // one reports indexed of at least 200, and the row count is then checked to be exactly 200.
  for (int i = 0; i < 200; ++i) write_text(managed() / "burst" / (std::to_string(i) + ".md"), "note " + std::to_string(i));
  int indexed = 0;
  while (indexed < 200) indexed = next_event("obsidian.changed", seen)["payload"]["indexed"];
  EXPECT_EQ(db_->query("SELECT COUNT(*) AS n FROM vault_docs").value()[0]["n"], 200);
  // One event per batch of 300 ms, not one per file.
  EXPECT_LE(event_count("obsidian.changed"), 5u);
}

TEST_F(WatcherFixture, OwnSavesAreNotImportedAgain) {
  write_text(managed() / "mine.md", "---\ntags: [a]\n---\nbody\n");
  write_text(managed() / "other.md", "other\n");
  start_inotify();
  std::size_t seen = 0;
  next_event("obsidian.reindexed", seen);
  const std::string id = id_of("Quorvell/mine.md");
  auto saved = writer_->rewrite(*writer_->locate(), id, [](const std::string& present) -> std::expected<std::string, ApiError> {
    return present + "more\n";
  });
  ASSERT_TRUE(saved) << saved.error().message.en;
  // Waiting for the writer's own obsidian.updated makes sure the save's file change happened
  // before the outside edit below.
  next_event("obsidian.updated", seen);
  // An outside edit after the save: the next batch names only that note.
  write_text(managed() / "other.md", "other, edited\n");
  EXPECT_EQ(next_event("obsidian.changed", seen)["payload"]["paths"], json({"Quorvell/other.md"}));
  // Exactly one changed event in total shows that the writer's own save produced none.
  EXPECT_EQ(event_count("obsidian.changed"), 1u);
}

TEST_F(WatcherFixture, AVaultThatGoesAwayIsKeptAndWatchedAgainWhenBack) {
  write_text(managed() / "kept.md", "kept\n");
  auto events = inotify_folder_events();
  ASSERT_TRUE(events);
  start(std::move(*events), {.batch = 300ms, .retry = 100ms});
  wait_until([this] { return watcher_->active(); });
  const std::string id = id_of("Quorvell/kept.md");
  ASSERT_FALSE(id.empty());

  // Moving the managed folder away makes the watcher inactive but keeps the note's row and id.
  // Moving it back makes the watcher active again with the same id, and a new note is then picked
  // up, which shows the watch was set up again. The 100 ms retry keeps this quick.
  fs::rename(managed(), vault() / "away");
  wait_until([this] { return !watcher_->active(); });
  EXPECT_EQ(id_of("Quorvell/kept.md"), id);
  fs::rename(vault() / "away", managed());
  wait_until([this] { return watcher_->active(); });
  EXPECT_EQ(id_of("Quorvell/kept.md"), id);
  std::size_t seen = 0;
  write_text(managed() / "new.md", "new\n");
  next_event("obsidian.changed", seen);
}

TEST_F(WatcherFixture, AtTheWatchLimitItRescansOnATimer) {
  // Every watch call fails with ENOSPC, so the watcher never becomes active. The 100 ms retry
  // still rescans, and the new note arrives in a reindexed event instead of a changed one.
  start(std::make_unique<ScriptedEvents>(ENOSPC), {.batch = 300ms, .retry = 100ms});
  std::size_t seen = 0;
  write_text(managed() / "found.md", "found by a rescan\n");
  EXPECT_EQ(next_event("obsidian.reindexed", seen)["payload"]["paths"], json({"Quorvell/found.md"}));
  EXPECT_FALSE(watcher_->active());
}

TEST_F(WatcherFixture, LostNoticesLeadToARescan) {
  auto scripted = std::make_unique<ScriptedEvents>();
  ScriptedEvents& events = *scripted;
  // The retry is one minute long, so within the 10-second wait only the overflow notice can lead
  // to the changed event; no notice is ever sent for the file itself.
  start(std::move(scripted), {.batch = 50ms, .retry = 60s});
  wait_until([this] { return watcher_->active(); });
  std::size_t seen = 0;
  write_text(managed() / "unnoticed.md", "made while notices were lost\n");
  events.send({.changed = false, .overflow = true, .root_gone = false});
  EXPECT_EQ(next_event("obsidian.changed", seen)["payload"]["paths"], json({"Quorvell/unnoticed.md"}));
}

TEST_F(WatcherFixture, ANewVaultLocationIsMadeAndIndexed) {
  start_inotify();
  // The settings are read live, so relocate picks up the nested prefix. The file written under
  // Elsewhere sits outside the new managed folder Elsewhere/Notes.
  settings_["obsidian_managed_prefix"] = "Elsewhere/Notes";
  write_text(vault() / "Elsewhere" / "outside managed.md", "not managed\n");
  watcher_->relocate();
  std::size_t seen = 0;
  next_event("obsidian.reindexed", seen);
  // relocate creates the managed folder when it is missing.
  EXPECT_TRUE(fs::is_directory(vault() / "Elsewhere" / "Notes"));
  wait_until([this] { return watcher_->active(); });
  write_text(vault() / "Elsewhere" / "Notes" / "n.md", "n\n");
  // Paths are relative to the vault root, so they start with the whole prefix.
  EXPECT_EQ(next_event("obsidian.changed", seen)["payload"]["paths"], json({"Elsewhere/Notes/n.md"}));
}

}  // namespace
}  // namespace quorvell::engine::testing
