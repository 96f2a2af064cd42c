// The live-event socket: events of HTTP writes reach it; a wrong token is refused.
#include <gtest/gtest.h>

#include <boost/beast/websocket/error.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>
#include <optional>

#include "event_socket.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

namespace websocket = boost::beast::websocket;
using boost::beast::http::verb;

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
  // A page reloads its list when told of a change; the list must already show it.
  EXPECT_EQ(engine.call(verb::get, "/api/v1/inbox").json()[0]["id"], id);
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
