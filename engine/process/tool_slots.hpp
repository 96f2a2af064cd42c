#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

namespace quorvell::engine {

// At most `slots` runs at once and at most `queue_limit` callers waiting for one; a caller past
// that is turned away at once, so a burst of work cannot pile up without end.
class ToolSlots {
 public:
  ToolSlots(unsigned slots, std::size_t queue_limit);

  // A slot held until the lease is dropped.
  class Lease {
   public:
    explicit Lease(ToolSlots& owner) : owner_(&owner) {}
    Lease(Lease&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease();

   private:
    ToolSlots* owner_;
  };

  // Waits for a free slot; nullopt, without waiting, when the queue is full.
  [[nodiscard]] std::optional<Lease> acquire();

  // How many callers wait for a slot now.
  [[nodiscard]] std::size_t waiting() const;

 private:
  void release();

  const unsigned slots_;
  const std::size_t queue_limit_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  unsigned running_ = 0;
  std::size_t waiting_ = 0;
};

}  // namespace quorvell::engine
