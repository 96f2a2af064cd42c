// quorvell-fake-ilink: a loopback stand-in of the WeChat iLink bot service for the page's tests.
// Usage: quorvell-fake-ilink
// Prints the port it listens on, then serves until SIGINT or SIGTERM; tests script it over its
// /__fake/ controls.
#include <csignal>
#include <iostream>

#include "fake_ilink_server.hpp"

int main(int argc, char**) {
  if (argc != 1) {
    std::cerr << "usage: quorvell-fake-ilink\n";
    return 2;
  }
  // The signals are waited for, not handled: blocked before any server thread starts.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  quorvell::engine::testing::FakeIlinkServer server;
  std::cout << server.port() << std::endl;
  int received = 0;
  sigwait(&signals, &received);
  return 0;
}
