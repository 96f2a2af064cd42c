/*
 * A test client for the engine's WebSocket events that runs its own io_context only while next
 * waits. A single async_read is kept outstanding across calls: a wait that times out leaves the
 * read pending, and the next call simply runs the context again to collect it.
 */
#include "event_socket.hpp"

#include <boost/asio/connect.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

namespace quorvell::engine::testing {

namespace net = boost::asio;
namespace beast = boost::beast;

EventSocket::EventSocket(std::uint16_t port, const std::string& target, const std::string& accept_language)
    : ws_(ioc_) {
  beast::get_lowest_layer(ws_).connect(
      net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  if (!accept_language.empty()) {
    // The decorator adds Accept-Language to the upgrade request only when a value was given.
    ws_.set_option(beast::websocket::stream_base::decorator([accept_language](beast::websocket::request_type& request) {
      request.set(beast::http::field::accept_language, accept_language);
    }));
  }
  ws_.handshake("127.0.0.1", target);
}

EventSocket::~EventSocket() = default;

std::pair<std::optional<std::string>, beast::error_code> EventSocket::next(
    std::chrono::milliseconds limit) {
  if (!reading_) {
    reading_ = true;
    ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
      reading_ = false;
      done_ = true;
      result_ = ec;
    });
  }
  // The restart is needed because an earlier run_for leaves the context stopped.
  ioc_.restart();
  ioc_.run_for(limit);
  if (!done_) return {std::nullopt, net::error::timed_out};
  done_ = false;
  if (result_) return {std::nullopt, result_};
  std::string message = beast::buffers_to_string(buffer_.data());
  // The whole buffer is consumed, so the next read starts from an empty buffer.
  buffer_.consume(buffer_.size());
  return {message, result_};
}

std::optional<nlohmann::json> EventSocket::event_about(const std::string& id,
                                                       std::chrono::milliseconds limit) {
  while (true) {
    auto [message, ec] = next(limit);
    if (!message) return std::nullopt;
    auto event = nlohmann::json::parse(*message);
    // Events about other ids are skipped, and each read gets the full limit again.
    if (event["payload"]["id"] == id) return event;
  }
}

}  // namespace quorvell::engine::testing
