/*
 * Counts running and waiting callers under one mutex; acquire takes a free slot, waits on the
 * condition variable while counted as waiting, or refuses when the queue is full, and the Lease's
 * destructor frees the slot and wakes one waiter.
 */
#include "process/tool_slots.hpp"

#include <algorithm>

namespace quorvell::engine {

ToolSlots::ToolSlots(unsigned slots, std::size_t queue_limit)
    : slots_(std::max(1u, slots)), queue_limit_(queue_limit) {}

ToolSlots::Lease::~Lease() {
  if (owner_ != nullptr) owner_->release();
}

std::optional<ToolSlots::Lease> ToolSlots::acquire() {
  std::unique_lock lock(mutex_);
  if (running_ >= slots_) {
    // With a queue limit of 0, a caller that finds every slot taken is refused at once.
    if (waiting_ >= queue_limit_) return std::nullopt;
    ++waiting_;
    freed_.wait(lock, [this] { return running_ < slots_; });
    --waiting_;
  }
  ++running_;
  return Lease(*this);
}

std::size_t ToolSlots::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

void ToolSlots::release() {
  {
    std::lock_guard lock(mutex_);
    --running_;
  }
  freed_.notify_one();
}

}  // namespace quorvell::engine
