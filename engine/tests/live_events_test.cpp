// The live-event socket: events of HTTP writes reach it; a wrong token is refused.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <optional>

#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::beast::http::verb;

class EventSocket {
 public:
  EventSocket(std::uint16_t port, const std::string& target) : ws_(ioc_) {
    beast::get_lowest_layer(ws_).connect(
        net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    ws_.handshake("127.0.0.1", target);
  }

  // The next text message, or the error that ended the wait (timed_out after `limit`; the read
  // then stays pending for the next call).
  std::pair<std::optional<std::string>, beast::error_code> next(std::chrono::milliseconds limit) {
    if (!reading_) {
      reading_ = true;
      ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
        reading_ = false;
        done_ = true;
        result_ = ec;
      });
    }
    ioc_.restart();
    ioc_.run_for(limit);
    if (!done_) return {std::nullopt, net::error::timed_out};
    done_ = false;
    if (result_) return {std::nullopt, result_};
    std::string message = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    return {message, result_};
  }

  // Reads events until one is about `id`; that event, or nullopt after `limit` per read.
  std::optional<nlohmann::json> event_about(const std::string& id, std::chrono::milliseconds limit) {
    while (true) {
      auto [message, ec] = next(limit);
      if (!message) return std::nullopt;
      auto event = nlohmann::json::parse(*message);
      if (event["payload"]["id"] == id) return event;
    }
  }

  [[nodiscard]] websocket::close_reason reason() const { return ws_.reason(); }

 private:
  net::io_context ioc_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  bool reading_ = false;
  bool done_ = false;
  beast::error_code result_;
};

std::string capture(const RunningEngine& engine, const std::string& text) {
  auto created = engine.call(verb::post, "/api/v1/inbox", nlohmann::json{{"raw_content", text}}.dump());
  EXPECT_EQ(created.status, 201u);
  return created.json()["id"];
}

TEST(LiveEvents, SocketsReceiveTheEventsOfHttpWrites) {
  RunningEngine engine;
  EventSocket web(engine.port(), "/api/v1/ws?token=" + engine.token() + "&client=web");
  EventSocket desktop(engine.port(), "/api/v1/ws?token=" + engine.token() + "&client=desktop");
  // A socket joins the audience just after its handshake: writes are repeated until the
  // first event arrives, then every later write must reach both sockets.
  std::optional<nlohmann::json> first;
  for (int attempt = 0; attempt < 40 && !first; ++attempt) {
    auto [message, ec] = web.next(std::chrono::milliseconds(250));
    if (message) first = nlohmann::json::parse(*message);
    else capture(engine, "warm-up");
  }
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)["event"], "inbox.created");

  const std::string id = capture(engine, "hello");
  for (EventSocket* socket : {&web, &desktop}) {
    auto created = socket->event_about(id, std::chrono::seconds(5));
    ASSERT_TRUE(created);
    EXPECT_EQ((*created)["event"], "inbox.created");
  }
  ASSERT_EQ(engine.call(verb::delete_, "/api/v1/inbox/" + id).status, 204u);
  auto deleted = web.event_about(id, std::chrono::seconds(5));
  ASSERT_TRUE(deleted);
  EXPECT_EQ((*deleted)["event"], "inbox.deleted");
}

TEST(LiveEvents, WrongTokenIsClosedWithAPolicyError) {
  RunningEngine engine;
  for (const std::string target : {"/api/v1/ws?client=web", "/api/v1/ws?token=qv_wrong&client=web"}) {
    EventSocket socket(engine.port(), target);
    auto [message, ec] = socket.next(std::chrono::seconds(5));
    EXPECT_FALSE(message) << target;
    EXPECT_EQ(ec, websocket::error::closed) << target << ": " << ec.message();
    EXPECT_EQ(socket.reason().code, websocket::close_code::policy_error) << target;
  }
}

}  // namespace
}  // namespace quorvell::engine::testing
