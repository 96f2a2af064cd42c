#pragma once

#include <sys/types.h>

#include <chrono>

namespace quorvell::engine::testing {

// True while a process of group `group` runs (zombies not counted: whoever adopted an orphan
// may take its time to reap it).
[[nodiscard]] bool group_has_live_process(pid_t group);

// Waits up to `limit` until no process of group `group` runs; true when none does.
[[nodiscard]] bool group_ends_within(pid_t group, std::chrono::milliseconds limit);

}  // namespace quorvell::engine::testing
