// quorvell-fake-ilink: a loopback stand-in of the WeChat iLink bot service for the page's tests.
// Usage: quorvell-fake-ilink
// Prints the port it listens on, then serves until SIGINT or SIGTERM; tests script it over its
// /__fake/ controls.
#include <iostream>

#include "fake_ilink_server.hpp"
#include "stop_signals.hpp"

int main(int argc, char**) {
  if (argc != 1) {
    std::cerr << "usage: quorvell-fake-ilink\n";
    return 2;
  }
  const quorvell::engine::testing::StopSignals stop;
  quorvell::engine::testing::FakeIlinkServer server;
  std::cout << server.port() << std::endl;
  stop.wait();
  return 0;
}
