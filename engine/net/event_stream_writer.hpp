#pragma once

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http/serializer.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "api/event_sink.hpp"
#include "web/http_handler.hpp"

namespace quorvell::engine {

// One answer streamed as server-sent events, after the socket left its HttpSession: sends the
// head, then the blocks a producer sends from a thread of `producers`, as HTTP chunks with one
// write in flight; blocks that queue up meanwhile go out together, pieces of the same event
// merged. A ": keep-alive" comment follows every 15 s of silence. A pending read notices the
// client closing; a write that the client does not take within 60 s counts as the client gone.
// Either, or the engine stopping, stops client_gone(). When the producer returns, the last
// chunk ends the stream and the connection closes.
class EventStreamWriter : public std::enable_shared_from_this<EventStreamWriter>, public EventSink {
 public:
  EventStreamWriter(boost::asio::ip::tcp::socket&& socket, boost::asio::thread_pool::executor_type producers,
                    std::stop_token engine_stopping);

  // Sends `head` and starts `producer`.
  void run(HttpResponse head, EventProducer producer);

  void send(const std::string& event, const nlohmann::json& data) override;
  void send_piece(const std::string& event, std::string_view text) override;
  [[nodiscard]] std::stop_token client_gone() const override { return gone_.get_token(); }

 private:
  // A queued block: an event with JSON data, a piece of text, or a comment (no event).
  struct Block {
    std::string event;
    nlohmann::json data;
    std::string text;
    bool piece = false;
  };

  void enqueue(Block block);
  void on_head(boost::beast::error_code ec, std::size_t bytes);
  void do_read();
  void on_read(boost::beast::error_code ec, std::size_t bytes);
  void do_write();
  void on_write(boost::beast::error_code ec, std::size_t bytes);
  void wait_idle();
  void on_finished();
  void close();

  boost::asio::ip::tcp::socket socket_;
  boost::asio::thread_pool::executor_type producers_;
  std::stop_source gone_;
  std::optional<std::stop_callback<std::function<void()>>> on_engine_stopping_;
  HttpResponse head_;
  std::optional<boost::beast::http::response_serializer<boost::beast::http::string_body>> serializer_;
  // What follows is touched only on the socket's event loop.
  std::deque<Block> queue_;
  std::string chunk_;
  bool writing_ = true;
  bool finished_ = false;
  bool ended_ = false;
  bool closed_ = false;
  boost::asio::steady_timer idle_;
  boost::asio::steady_timer write_deadline_;
  std::array<char, 4096> incoming_{};
};

}  // namespace quorvell::engine
