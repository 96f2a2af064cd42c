/*
 * Runs the watcher loop on its own thread. run attaches by rescanning while adding a watch for
 * every walked folder. It then waits for folder notices, gathers a batch for timings_.batch, and
 * rescans once per batch. stop and relocate set flags under mutex_, wake pause through woken_, and
 * interrupt the blocking event wait, so the loop sees the flags on its next pass. active_ is
 * written by the thread and read by others, which is why it is atomic.
 */
#include "vault/vault_watcher.hpp"

#include <cerrno>

#include "api/router.hpp"
#include "core/log.hpp"

namespace quorvell::engine {

namespace {

// Paths named in one "obsidian.changed" at most; the count says how many changed.
constexpr std::size_t kNamedPaths = 50;

nlohmann::json change_payload(const RescanOutcome& outcome) {
  nlohmann::json paths = nlohmann::json::array();
  for (std::size_t i = 0; i < outcome.changed.size() && i < kNamedPaths; ++i)
    paths.push_back(outcome.changed[i]);
  return {{"changed", outcome.changed.size()}, {"removed", outcome.removed}, {"paths", paths},
          {"indexed", outcome.indexed}};
}

}  // namespace

VaultWatcher::VaultWatcher(VaultWriter& vault, PublishEvent publish,
                           std::unique_ptr<FolderEvents> events, WatcherTimings timings)
    : vault_(vault), publish_(std::move(publish)), events_(std::move(events)), timings_(timings) {}

VaultWatcher::~VaultWatcher() { stop(); }

void VaultWatcher::start() {
  // A second start while the thread is running does nothing.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { run(); });
}

void VaultWatcher::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  woken_.notify_all();
  // interrupt wakes a thread blocked in events_->wait, so it sees stopping_ without waiting out
  // the retry period.
  if (events_) events_->interrupt();
  if (thread_.joinable()) thread_.join();
}

void VaultWatcher::relocate() {
  {
    std::lock_guard lock(mutex_);
    relocating_ = true;
  }
  woken_.notify_all();
  if (events_) events_->interrupt();
}

void VaultWatcher::pause(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  woken_.wait_for(lock, limit, [this] { return stopping_ || relocating_; });
}

std::optional<RescanOutcome> VaultWatcher::rescan_watching(bool make_folder, bool& watched) {
  auto where = vault_.locate();
  if (!where) return std::nullopt;
  if (make_folder) {
    (void)open_vault_folder(where->vault, path_segments(where->prefix), MissingFolders::make);
  }
  watched = events_ != nullptr;
  auto outcome = vault_.index().rescan(
      *where, Reading::changed_files,
      [&](const FolderHandle& folder, const std::string& rel_folder,
          const std::vector<FolderEntry>&) -> std::expected<void, int> {
        // The first failed watch turns watched off for the rest of the walk, but the rescan itself
        // goes on. The root folder is the one whose rel_folder equals the prefix.
        if (watched && !events_->watch(folder, rel_folder == where->prefix)) watched = false;
        return {};
      });
  if (!outcome) {
    // A 409, such as no vault set or an unusable folder, is an expected state and is not logged.
    if (outcome.error().status != 409) log_line("notes watcher: " + outcome.error().message.en);
    return std::nullopt;
  }
  return *outcome;
}

bool VaultWatcher::attach(bool make_folder) {
  active_ = false;
  if (events_) events_->clear();
  bool watched = false;
  auto outcome = rescan_watching(make_folder, watched);
  if (!outcome) return false;
  // After a relocation the reindex is announced even when nothing changed; otherwise it is
  // announced only when the outcome holds something.
  if (make_folder || outcome->any()) publish_("obsidian.reindexed", change_payload(*outcome));
  active_ = watched;
  return watched;
}

bool VaultWatcher::rescan_batch() {
  bool watched = false;
  auto outcome = rescan_watching(false, watched);
  if (!outcome) return false;
  if (outcome->any()) publish_("obsidian.changed", change_payload(*outcome));
  return watched;
}

void VaultWatcher::run() {
  bool attached = false;
  bool make_folder = false;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      // A relocation forces a fresh attach that also makes the managed folder.
      if (relocating_) {
        relocating_ = false;
        attached = false;
        make_folder = true;
      }
    }
    if (!attached) {
      attached = attach(make_folder);
      make_folder = false;
      // When nothing can be watched, including when events_ is null, the loop sleeps for retry and
      // then attaches again. In that state it rescans once every retry.
      if (!attached) pause(timings_.retry);
      continue;
    }
    FolderNotice notice = events_->wait(timings_.retry);
    if (!notice.changed && !notice.overflow) continue;
    // Gather the rest of the batch.
    const auto until = std::chrono::steady_clock::now() + timings_.batch;
    // Further notices within the batch window only add whether the root went away. Once it has,
    // the window ends early.
    for (auto now = std::chrono::steady_clock::now(); now < until && !notice.root_gone;
         now = std::chrono::steady_clock::now()) {
      const FolderNotice more =
          events_->wait(std::chrono::duration_cast<std::chrono::milliseconds>(until - now));
      notice.root_gone = notice.root_gone || more.root_gone;
    }
    // When the root is gone, the rescan is skipped and the next pass attaches anew.
    attached = !notice.root_gone && rescan_batch();
    active_ = attached;
  }
  active_ = false;
}

}  // namespace quorvell::engine
