#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <memory>
#include <string>
#include <vector>

#include "net/shared_state.hpp"
#include "web/http_handler.hpp"

namespace quorvell::engine {

// One live-event socket. After the upgrade it only sends: events queued by SharedState, one
// write in flight at a time, with pings keeping an idle connection alive. A socket opened
// without a valid token is closed at once with a policy error.
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
 public:
  WebSocketSession(boost::asio::ip::tcp::socket&& socket, std::shared_ptr<SharedState> state);
  ~WebSocketSession();

  // Completes the upgrade `request` asked for.
  void run(HttpRequest request, bool authorized);
  // Queues a message; safe from any thread.
  void send(const std::shared_ptr<const std::string>& message);

 private:
  void on_accept(boost::beast::error_code ec);
  void do_read();
  void on_read(boost::beast::error_code ec, std::size_t bytes);
  void on_send(const std::shared_ptr<const std::string>& message);
  void do_write();
  void on_write(boost::beast::error_code ec, std::size_t bytes);

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::shared_ptr<SharedState> state_;
  std::vector<std::shared_ptr<const std::string>> queue_;
  std::string accept_language_;
  bool authorized_ = false;
  bool joined_ = false;
};

}  // namespace quorvell::engine
