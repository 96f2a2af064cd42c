#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <memory>
#include <optional>
#include <stop_token>

#include "net/shared_state.hpp"
#include "web/http_handler.hpp"

namespace quorvell::engine {

// One HTTP/1.1 connection with keep-alive: reads a request under a deadline, answers it (one
// write in flight), and hands the socket to a WebSocketSession on an upgrade to /api/v1/ws, or
// to an EventStreamWriter when a route answers with an event stream.
// Requests whose answer may wait are answered on `waiting`'s threads, off the event loop;
// those that wait on a model provider on `outbound`'s.
// Bodies past their limit are answered with 413; the connection is then closed after reading
// what the client still sends (up to a bound), so that the client gets to read the answer.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket&& socket, std::shared_ptr<const HttpHandler> handler,
              std::shared_ptr<SharedState> state, boost::asio::thread_pool::executor_type waiting,
              boost::asio::thread_pool::executor_type outbound, std::stop_token stopping);

  void run();

 private:
  void do_read();
  void on_header(boost::beast::error_code ec, std::size_t bytes);
  void on_read(boost::beast::error_code ec, std::size_t bytes);
  void upgrade();
  void answer_off_the_loop(const boost::asio::thread_pool::executor_type& workers);
  void send(HttpResponse response);
  void answer(HttpAnswer reply);
  void on_write(bool keep_alive, boost::beast::error_code ec, std::size_t bytes);
  void close();
  void drain(boost::beast::error_code ec, std::size_t bytes);

  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  std::shared_ptr<const HttpHandler> handler_;
  std::shared_ptr<SharedState> state_;
  boost::asio::thread_pool::executor_type waiting_;
  boost::asio::thread_pool::executor_type outbound_;
  std::stop_token stopping_;
  HttpResponse response_;
  std::size_t drained_ = 0;
};

}  // namespace quorvell::engine
