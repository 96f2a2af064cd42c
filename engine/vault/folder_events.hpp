#pragma once

#include <chrono>
#include <expected>
#include <memory>

#include "vault/vault_files.hpp"

namespace quorvell::engine {

// What a wait for changes in watched folders saw.
struct FolderNotice {
  // An entry of a watched folder was made, changed, moved or removed.
  bool changed = false;
  // Notices were lost; only a full look tells what changed.
  bool overflow = false;
  // The folder watched as the root was removed or moved away.
  bool root_gone = false;
};

// Change notices for folders, the operating system's part of watching the notes vault.
class FolderEvents {
 public:
  virtual ~FolderEvents() = default;
  // Watches the open `folder` (the managed root when `root`); ENOSPC when the system's limit of
  // watches is reached. Watching a folder again is harmless.
  [[nodiscard]] virtual std::expected<void, int> watch(const FolderHandle& folder, bool root) = 0;
  // Drops every watch.
  virtual void clear() = 0;
  // Waits up to `limit` for notices, or until interrupt(); what was seen meanwhile.
  [[nodiscard]] virtual FolderNotice wait(std::chrono::milliseconds limit) = 0;
  // Ends the present or next wait at once; safe from any thread.
  virtual void interrupt() = 0;
};

// The inotify form; an errno when inotify cannot be used at all.
[[nodiscard]] std::expected<std::unique_ptr<FolderEvents>, int> inotify_folder_events();

}  // namespace quorvell::engine
