// Requests whose answer waits on another service run off the event loops: every other
// connection is answered meanwhile. Routes say which of them answer at once.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>

#include "api/router.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

namespace net = boost::asio;
using boost::beast::http::verb;
using tcp = net::ip::tcp;

TEST(Router, PaceOfTheRouteThatWouldRun) {
  Router router;
  auto answer = [](const ApiRequest&) -> ApiResult { return Reply{}; };
  router.add(verb::get, "/api/v1/things", answer, Pace::quick);
  router.add(verb::post, "/api/v1/things", answer);
  router.add(verb::get, "/api/v1/things/{id}", answer, Pace::quick);
  router.add(verb::get, "/api/v1/things/{id}/export", answer);
  struct Case {
    verb method;
    std::string path;
    Pace pace;
  };
  const std::vector<Case> cases = {
      {verb::get, "/api/v1/things", Pace::quick},
      {verb::post, "/api/v1/things", Pace::may_wait},
      {verb::get, "/api/v1/things/01abc", Pace::quick},
      {verb::get, "/api/v1/things/01abc/export", Pace::may_wait},
      {verb::delete_, "/api/v1/things/01abc", Pace::may_wait},
      {verb::get, "/api/v1/unknown", Pace::may_wait},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(router.pace_of(c.method, c.path), c.pace) << c.path << " " << c.method;
  }
}

TEST(WaitingRequests, DoNotHoldUpOtherConnections) {
  RunningEngine engine;
  // A service that takes connections and never answers.
  net::io_context ioc;
  tcp::acceptor silent(ioc, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
  const std::string url =
      "http://127.0.0.1:" + std::to_string(silent.local_endpoint().port()) + "/key";
  ASSERT_EQ(
      engine.call(verb::put, "/api/v1/settings", nlohmann::json{{"bark_url", url}}.dump()).status,
      200u);

  std::atomic<bool> push_answered = false;
  std::thread pusher([&] {
    auto pushed = engine.call(verb::post, "/api/v1/reminders/test-push", "{}");
    EXPECT_EQ(pushed.status, 200u) << pushed.body;
    push_answered = true;
  });
  // Once the engine's connection to the service is here, the push waits until it is closed.
  tcp::socket held = silent.accept();
  // Connections go to the loops in turn, so some of these share the push's loop.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(http_request(engine.port(), verb::get, "/api/v1/health").status, 200u);
    EXPECT_EQ(engine.call(verb::get, "/api/v1/settings").status, 200u);
  }
  EXPECT_FALSE(push_answered) << "the other requests were answered only after the push";
  held.close();
  pusher.join();
  EXPECT_TRUE(push_answered);
}

}  // namespace
}  // namespace quorvell::engine::testing
