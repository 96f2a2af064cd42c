// Requests whose answer waits on another service run off the event loops: every other
// connection is answered meanwhile. Routes say which of them answer at once.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>

#include "api/router.hpp"
#include "fake_model_provider.hpp"
#include "llm/model_transport.hpp"
#include "net/listener.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

namespace net = boost::asio;
using boost::beast::http::verb;
using tcp = net::ip::tcp;
using nlohmann::json;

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

// Routes that wait on a model provider have threads of their own: six requests held by a
// silent provider leave the loops and the four waiting workers free.
TEST(WaitingRequests, SilentProvidersHoldUpNoOtherRequest) {
  using namespace std::chrono_literals;
  FakeModelProvider silent_provider(json{{"rules", {{{"silent", true}}}}});
  std::stop_source cancel;
  Router router;
  router.add(verb::post, "/api/v1/ask", [&](const ApiRequest&) -> ApiResult {
    llm::StreamObserver ignore;
    llm::ProviderEndpoint endpoint{llm::Protocol::openai_compatible, silent_provider.url() + "/v1", "", {}};
    llm::ChatRequest question{"m", {{llm::Role::user, {llm::TextPart{"hi"}}}}, std::nullopt, std::nullopt};
    auto outcome = llm::stream_chat(endpoint, question, ignore, {30s, 30s}, cancel.get_token());
    Reply reply;
    reply.body = {{"error", outcome.error}};
    return reply;
  }, Pace::outbound);
  router.add(verb::get, "/api/v1/quick", [](const ApiRequest&) -> ApiResult { return Reply{}; }, Pace::quick);
  router.add(verb::get, "/api/v1/slow", [](const ApiRequest&) -> ApiResult { return Reply{}; });
  const std::string token = "test-token";
  IoContextPool loops;
  auto listener = Listener::open(loops, "127.0.0.1", 0,
                                 std::make_shared<const HttpHandler>(router, token, StaticFiles({})),
                                 std::make_shared<SharedState>());
  ASSERT_TRUE(listener) << listener.error();
  (*listener)->run();
  std::thread serving([&] { loops.run(2); });
  const std::map<std::string, std::string> auth = {{"Authorization", "Bearer " + token}};
  const auto port = (*listener)->port();

  std::atomic<int> answered = 0;
  std::vector<std::thread> askers;
  for (int i = 0; i < 6; ++i) {
    askers.emplace_back([&] {
      EXPECT_EQ(http_request(port, verb::post, "/api/v1/ask", "{}", auth).status, 200u);
      ++answered;
    });
  }
  while (silent_provider.requests().size() < 6) std::this_thread::sleep_for(10ms);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(http_request(port, verb::get, "/api/v1/quick", "", auth).status, 200u);
    EXPECT_EQ(http_request(port, verb::get, "/api/v1/slow", "", auth).status, 200u);
  }
  EXPECT_EQ(answered, 0) << "the other requests were answered only after the provider gave up";
  cancel.request_stop();
  for (auto& asker : askers) asker.join();
  EXPECT_EQ(answered, 6);
  (*listener)->stop();
  loops.stop();
  serving.join();
}

}  // namespace
}  // namespace quorvell::engine::testing
