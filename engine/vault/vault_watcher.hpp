#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "api/live_event.hpp"
#include "vault/folder_events.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine {

struct WatcherTimings {
  // Notices are gathered this long after the first one, then handled as one batch.
  std::chrono::milliseconds batch{300};
  // While the vault cannot be watched, it is rescanned this often until it can.
  std::chrono::milliseconds retry{30'000};
};

// Keeps the notes index in step with edits made outside the engine, on a thread of its own:
// every folder of the managed folder is watched; each batch of notices is one rescan (one
// transaction) and, when it changed something, one "obsidian.changed" {changed, removed}.
// The engine's own writes are recorded with their SHA-256 as they are made, so the rescan
// finds them unchanged and announces nothing. When the managed folder goes away or the
// system's watch limit is reached the watcher is inactive and rescans every `retry` until it
// can watch again; a missing folder never removes a record.
class VaultWatcher {
 public:
  // `events` null: the system offers no notices; the watcher then only rescans every `retry`.
  VaultWatcher(VaultWriter& vault, PublishEvent publish, std::unique_ptr<FolderEvents> events,
               WatcherTimings timings = {});
  ~VaultWatcher();
  VaultWatcher(const VaultWatcher&) = delete;
  VaultWatcher& operator=(const VaultWatcher&) = delete;

  void start();
  void stop();

  // The vault or its managed folder was set anew: makes the managed folder, watches it and
  // rescans it (announced as "obsidian.reindexed"), on the watcher's thread.
  void relocate();

  // True while every managed folder is watched.
  [[nodiscard]] bool active() const { return active_.load(); }

 private:
  void run();
  // Rescans the vault (making the managed folder first when asked) and watches every folder
  // walked; `watched` false when a watch failed. nullopt when the vault cannot be read.
  [[nodiscard]] std::optional<RescanOutcome> rescan_watching(bool make_folder, bool& watched);
  // Watches anew and rescans; false when the vault cannot be watched now.
  bool attach(bool make_folder);
  // Rescans after notices; false when the vault went away.
  bool rescan_batch();
  // Waits up to `limit`, or until stop() or relocate().
  void pause(std::chrono::milliseconds limit);

  VaultWriter& vault_;
  PublishEvent publish_;
  std::unique_ptr<FolderEvents> events_;
  WatcherTimings timings_;
  std::atomic<bool> active_ = false;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool stopping_ = false;
  bool relocating_ = false;
  std::thread thread_;
};

}  // namespace quorvell::engine
