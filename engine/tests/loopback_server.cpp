#include "loopback_server.hpp"

#include <sys/socket.h>

namespace quorvell::engine::testing {

namespace net = boost::asio;
using tcp = net::ip::tcp;

LoopbackServer::LoopbackServer(Serve serve, std::uint16_t port)
    : serve_(std::move(serve)), acceptor_(ioc_, tcp::endpoint(net::ip::make_address("127.0.0.1"), port)) {
  // The port is read back, so a port of 0 gives the port the system picked.
  port_ = acceptor_.local_endpoint().port();
  accepting_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_signal_.notify_all();
  // Shutting the listening socket down wakes the blocked accept.
  ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
  accepting_.join();
  std::list<Connection> connections;
  {
    std::lock_guard lock(mutex_);
    for (auto& connection : connections_) ::shutdown(connection.socket.native_handle(), SHUT_RDWR);
    // The joins run outside the lock, because each connection thread takes the mutex to set done
    // before it ends.
    connections.swap(connections_);
  }
  for (auto& connection : connections) connection.thread.join();
}

bool LoopbackServer::pause(std::chrono::milliseconds duration) const {
  std::unique_lock lock(mutex_);
  return !stopped_signal_.wait_for(lock, duration, [this] { return stopping_; });
}

void LoopbackServer::accept_loop() {
  while (true) {
    boost::system::error_code ec;
    tcp::socket socket(ioc_);
    acceptor_.accept(socket, ec);
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    if (ec) continue;
    join_finished();
    auto& connection = connections_.emplace_back(Connection{std::move(socket), {}, false});
    // The reference stays valid because list elements never move, and an entry is erased only
    // after its thread is joined.
    connection.thread = std::thread([this, &connection] {
      serve_(connection.socket);
      boost::system::error_code ignored;
      connection.socket.shutdown(tcp::socket::shutdown_both, ignored);
      std::lock_guard done_lock(mutex_);
      connection.done = true;
    });
  }
}

// Called with the lock held: frees the threads of connections already served.
void LoopbackServer::join_finished() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (!it->done) {
      ++it;
      continue;
    }
    it->thread.join();
    it = connections_.erase(it);
  }
}

}  // namespace quorvell::engine::testing
