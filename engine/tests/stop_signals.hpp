#pragma once

#include <csignal>

namespace quorvell::engine::testing {

// SIGINT and SIGTERM for a stand-in program: blocked in the calling thread, and so in every
// thread it starts afterwards, to be waited for rather than handled. Make it before any server.
class StopSignals {
 public:
  StopSignals();
  // Returns once one of them arrives.
  void wait() const;

 private:
  sigset_t signals_{};
};

}  // namespace quorvell::engine::testing
