#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

namespace quorvell::engine::testing {

// A live-event client for tests: connects to the engine's socket at `target` and reads its
// messages one at a time with a time limit.
class EventSocket {
 public:
  EventSocket(std::uint16_t port, const std::string& target, const std::string& accept_language = "");
  ~EventSocket();
  EventSocket(const EventSocket&) = delete;
  EventSocket& operator=(const EventSocket&) = delete;

  // The next text message, or the error that ended the wait (timed_out after `limit`; the read
  // then stays pending for the next call).
  std::pair<std::optional<std::string>, boost::beast::error_code> next(
      std::chrono::milliseconds limit);

  // Reads events until one is about `id`; that event, or nullopt after `limit` per read.
  std::optional<nlohmann::json> event_about(const std::string& id, std::chrono::milliseconds limit);

  [[nodiscard]] boost::beast::websocket::close_reason reason() const { return ws_.reason(); }

 private:
  boost::asio::io_context ioc_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  bool reading_ = false;
  bool done_ = false;
  boost::beast::error_code result_;
};

}  // namespace quorvell::engine::testing
