#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace quorvell::engine::testing {

// A server for tests on a loopback port: each connection is served by `serve` on a thread of
// its own, so one that waits or stays silent holds up no other. Stopping (the destructor)
// wakes every pause and shuts every connection down, then joins the threads.
class LoopbackServer {
 public:
  using Serve = std::function<void(boost::asio::ip::tcp::socket& socket)>;

  // Listens on 127.0.0.1:`port`, a free port when 0.
  explicit LoopbackServer(Serve serve, std::uint16_t port = 0);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  // Waits for `duration`; false when the server stops meanwhile.
  [[nodiscard]] bool pause(std::chrono::milliseconds duration) const;

 private:
  struct Connection {
    boost::asio::ip::tcp::socket socket;
    std::thread thread;
    bool done = false;
  };
  void accept_loop();
  void join_finished();

  Serve serve_;
  boost::asio::io_context ioc_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  mutable std::condition_variable stopped_signal_;
  bool stopping_ = false;
  std::list<Connection> connections_;
  std::thread accepting_;
};

}  // namespace quorvell::engine::testing
