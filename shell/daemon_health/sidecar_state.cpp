#include "daemon_health/sidecar_state.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace quorvell::daemon_health {

SidecarState::SidecarState() : shared_(std::make_shared<Shared>()) {}

void SidecarState::store(SidecarSlot& slot, ChildProcess child) {
  const pid_t pid = child.pid();
  const int watched = child.pidfd() >= 0 ? ::dup(child.pidfd()) : -1;
  slot.child.emplace(std::move(child));
  if (watched < 0) return;  // without a pid descriptor the next check of the slot reaps it
  std::thread([weak = std::weak_ptr<Shared>(shared_), pid, watched] {
    pollfd ended{watched, POLLIN, 0};
    while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(watched);
    const auto shared = weak.lock();
    if (!shared) return;
    std::lock_guard lock(shared->mutex);
    // The slot may meanwhile have been emptied by a stop, or refilled by a new child.
    auto& current = shared->slot.child;
    if (current && current->pid() == pid) {
      const auto ended_now = current->try_wait();
      if (!ended_now || *ended_now) current.reset();
    }
  }).detach();
}

}  // namespace quorvell::daemon_health
