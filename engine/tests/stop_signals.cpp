/*
 * Blocks SIGINT and SIGTERM in the constructing thread so they stay pending, then takes one with
 * sigwait.
 */
#include "stop_signals.hpp"

#include <pthread.h>

namespace quorvell::engine::testing {

StopSignals::StopSignals() {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
}

void StopSignals::wait() const {
  int received = 0;
  sigwait(&signals_, &received);
}

}  // namespace quorvell::engine::testing
