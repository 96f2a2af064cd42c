#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "net/io_context_pool.hpp"
#include "net/shared_state.hpp"
#include "web/http_handler.hpp"

namespace quorvell::engine {

// Accepts connections on the pool's first loop and starts an HttpSession for each, on the
// pool's loops in turn.
class Listener : public std::enable_shared_from_this<Listener> {
 public:
  // Binds and listens; an error text such as "port 18790 on 127.0.0.1 is already in use".
  [[nodiscard]] static std::expected<std::shared_ptr<Listener>, std::string> open(
      IoContextPool& loops, const std::string& host, std::uint16_t port,
      std::shared_ptr<const HttpHandler> handler, std::shared_ptr<SharedState> state);

  Listener(IoContextPool& loops, std::shared_ptr<const HttpHandler> handler,
           std::shared_ptr<SharedState> state);

  void run();
  // Stops accepting; open connections finish on their own.
  void stop();
  [[nodiscard]] std::uint16_t port() const;

 private:
  void do_accept();
  void on_accept(boost::beast::error_code ec, boost::asio::ip::tcp::socket socket);

  IoContextPool& loops_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::shared_ptr<const HttpHandler> handler_;
  std::shared_ptr<SharedState> state_;
};

}  // namespace quorvell::engine
