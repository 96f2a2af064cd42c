// The models page's outbound endpoints against the loopback fake provider: model lists, the
// connectivity test and its cooldown, where the key goes, and silent providers that hold up
// nothing else.
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <fstream>
#include <sstream>
#include <thread>

#include "fake_model_provider.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using nlohmann::json;

// Tests the engine's outbound model endpoints against a fake provider that answers on loopback
// from a JSON script. `create_provider` registers that fake as the default provider with `kKey`.
// `exercise_provider` then drives model fetching, connectivity tests, cooldown and reset, and
// collects every response body. The first test captures stdout around it and checks that the key
// appears nowhere: not in the log, the answers, the fake's request targets or the database files.
// The second test shows that connectivity tests stuck on a fake that never answers do not delay
// other requests.
const std::string kKey = "sk-outbound-0123456789abcdef";

// Reads the raw bytes, so the key is also looked for inside the database's binary pages.
std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string create_provider(const RunningEngine& engine, const FakeModelProvider& fake) {
  // The fake serves under "/v1". "m-a" is the provider's default model, which is the one a test
  // uses when no model is given.
  json body = {{"name", "Fake"}, {"base_url", fake.url() + "/v1"}, {"models", {"m-a", "m-b"}},
               {"default_model", "m-a"}, {"is_default", true}, {"api_key", kKey}};
  auto created = engine.call(verb::post, "/api/v1/llm/providers", body.dump());
  // This is an `EXPECT`, not an `ASSERT`, so the helper still returns whatever id the answer
  // holds.
  EXPECT_EQ(created.status, 201u) << created.body;
  return created.json()["id"];
}

// Everything the engine answers and writes, for a provider on `fake`.
void exercise_provider(FakeModelProvider& fake, std::vector<std::string>& answers);

// The fake lists "m-a" twice and out of order, its reply arrives in two pieces, and it reports 9
// prompt and 2 completion tokens.
TEST(LlmOutbound, FetchTestCooldownAndWhereTheKeyGoes) {
  FakeModelProvider fake(json{{"api_key", kKey}, {"models", {"m-b", "m-a", "m-a"}},
                              {"rules", {{{"text", {"hello ", "there"}}, {"usage", {{"prompt_tokens", 9}, {"completion_tokens", 2}}}}}}});
  std::vector<std::string> answers;
  ::testing::internal::CaptureStdout();
  // The steps run in a separate function, so a failed `ASSERT` returns only from it, and stdout is
  // still collected and checked below.
  exercise_provider(fake, answers);
  const std::string log = ::testing::internal::GetCapturedStdout();
  // Failures reported while the log was captured are in it.
  if (HasFailure()) std::cout << log;
  // Nothing printed while the provider was used may contain the key.
  EXPECT_EQ(log.find(kKey), std::string::npos);
  for (const auto& answer : answers) EXPECT_EQ(answer.find(kKey), std::string::npos) << answer;
}

void exercise_provider(FakeModelProvider& fake, std::vector<std::string>& answers) {
  {
    // The engine lives only inside this block, so it has shut down before the test reads the
    // captured log.
    RunningEngine engine;
    const std::string id = create_provider(engine, fake);

    auto fetched = engine.call(verb::post, "/api/v1/llm/providers/" + id + "/fetch-models");
    ASSERT_EQ(fetched.status, 200u) << fetched.body;
    // The fetched list comes back sorted and without duplicates.
    EXPECT_EQ(fetched.json(), (json{{"ok", true}, {"models", {"m-a", "m-b"}}, {"error", nullptr}}));
    // This call sends no key, and the fake requires one, so it fails. Its body is kept to check
    // that the key was not echoed into it.
    auto stateless = engine.call(verb::post, "/api/v1/llm/fetch-models",
                                 json{{"protocol", "openai_compatible"}, {"base_url", fake.url() + "/v1"}}.dump());
    EXPECT_EQ(stateless.json()["ok"], false) << "the fake asks for the key";
    answers.push_back(stateless.body);
    // Leaving out `base_url` is refused outright.
    EXPECT_EQ(engine.call(verb::post, "/api/v1/llm/fetch-models", R"({"protocol": "openai_compatible"})").status, 400u);

    // The query picks "m-b" over the default "m-a".
    auto tested = engine.call(verb::post, "/api/v1/llm/providers/" + id + "/test?model=m-b");
    ASSERT_EQ(tested.status, 200u) << tested.body;
    EXPECT_EQ(tested.json()["ok"], true);
    EXPECT_EQ(tested.json()["model"], "m-b");
    // The two reply pieces are joined in order.
    EXPECT_EQ(tested.json()["reply_preview"], "hello there");
    // The newest usage row belongs to the connectivity test, and its total is 9 + 2 = 11.
    auto row = engine.call(verb::get, "/api/v1/llm/usage/logs").json()["items"][0];
    EXPECT_EQ(row["feature"], "connectivity_test");
    EXPECT_EQ(row["total_tokens"], 11);
    // The key is never put into a request's target.
    for (const auto& request : fake.requests()) {
      EXPECT_EQ(request.target.find(kKey), std::string::npos) << request.target;
    }

    // A failing test cools the model (the key the vendor echoes is masked) until reset.
    ASSERT_TRUE(fake.set_script(json{{"api_key", kKey},
                                     {"rules", {{{"status", 401u}, {"error_message", "bad key"}, {"echo_key", true}}}}}));
    // With no model given, the test uses the default "m-a". The 401 comes back as a normal 200
    // answer with `ok` false.
    auto failed = engine.call(verb::post, "/api/v1/llm/providers/" + id + "/test");
    ASSERT_EQ(failed.status, 200u) << failed.body;
    EXPECT_EQ(failed.json()["ok"], false);
    answers.push_back(failed.body);
    // The usage log is collected too, since it may hold the vendor's error message, which echoes
    // the key.
    answers.push_back(engine.call(verb::get, "/api/v1/llm/usage/logs").body);
    auto state = engine.call(verb::get, "/api/v1/llm/failover").json();
    // The failed model is cooling down until the reset below.
    EXPECT_EQ(state["candidates"][0]["model"], "m-a");
    EXPECT_EQ(state["candidates"][0]["cooled_down"], true);
    auto reset = engine.call(verb::post, "/api/v1/llm/failover/reset-cooldown").json();
    EXPECT_EQ(reset["candidates"][0]["cooled_down"], false);
    // An unknown provider id gives 404.
    EXPECT_EQ(engine.call(verb::post, "/api/v1/llm/providers/nobody/test").status, 404u);

    for (const auto& entry : std::filesystem::directory_iterator(engine.home() / "home")) {
      // Every file whose name starts with the database's name is searched, which includes any
      // companion files next to it.
      if (entry.path().filename().string().starts_with("quorvell.db")) {
        EXPECT_EQ(file_bytes(entry.path()).find(kKey), std::string::npos) << entry.path();
      }
    }
  }
}

TEST(LlmOutbound, SilentProvidersHoldUpNoOtherRequest) {
  // This fake accepts requests and never answers them.
  FakeModelProvider fake(json{{"rules", {{{"silent", true}}}}});
  RunningEngine engine;
  const std::string id = create_provider(engine, fake);
  // 10 seconds is the lowest attempt timeout the failover policy accepts.
  ASSERT_EQ(engine.call(verb::put, "/api/v1/llm/failover", R"({"attempt_timeout_sec": 10})").status, 200u);
  std::atomic<int> finished = 0;
  std::vector<std::thread> tests;
  for (int i = 0; i < 6; ++i) {
    tests.emplace_back([&] {
      auto answer = engine.call(verb::post, "/api/v1/llm/providers/" + id + "/test");
      EXPECT_EQ(answer.json()["ok"], false);
      ++finished;
    });
  }
  while (fake.requests().size() < 6) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The write and the list must both answer while all six tests are still waiting.
  auto written = engine.call(verb::post, "/api/v1/inbox", R"({"raw_content": "still answering"})");
  EXPECT_EQ(written.status, 201u);
  EXPECT_EQ(engine.call(verb::get, "/api/v1/llm/providers").status, 200u);
  // None of the tests had reached its 10-second timeout, so the other requests did not wait behind
  // them.
  EXPECT_EQ(finished, 0) << "the write waited for the silent providers";
  // Joining waits about as long as the attempt timeout.
  for (auto& thread : tests) thread.join();
}

}  // namespace
}  // namespace quorvell::engine::testing
