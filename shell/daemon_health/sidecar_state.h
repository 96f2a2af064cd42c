#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "daemon_health/child_process.h"

namespace quorvell::daemon_health {

// What the lock of SidecarState guards.
struct SidecarSlot {
  std::optional<ChildProcess> child;  // the engine child that the shell started itself
  bool closed = false;                // set at exit: no engine may be started any more
};

// The shell-wide slot for the engine child that the shell started itself, behind one lock.
// The lock is held only for check-start-store and take-kill-wait, never across a probe or sleep.
class SidecarState {
 public:
  SidecarState();

  // Runs `body` with the slot (SidecarSlot&) while holding the lock.
  template <typename Body>
  decltype(auto) with_slot(Body&& body) {
    std::lock_guard lock(shared_->mutex);
    return std::forward<Body>(body)(shared_->slot);
  }

  // Puts `child` into the (empty, locked) `slot` and reaps it as soon as it ends on its own,
  // emptying the slot, so that a crashed engine leaves no zombie behind.
  void store(SidecarSlot& slot, ChildProcess child);

 private:
  struct Shared {
    std::mutex mutex;
    SidecarSlot slot;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace quorvell::daemon_health
