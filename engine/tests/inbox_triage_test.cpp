// Inbox triage by a routed model: the answers it accepts, the background queue, what happens
// when the model fails or the user edits first, and items left queued by a stopped engine.
#include <gtest/gtest.h>

#include <thread>

#include "event_socket.hpp"
#include "fake_model_provider.hpp"
#include "sections/inbox_model_triage.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using nlohmann::json;
using namespace std::chrono_literals;

constexpr auto kEventWait = 60s;

const std::string kAnswer = R"({"summary": "Pay the rent", "suggested_type": "todo", "priority": 0})";

// Answers every capture with kAnswer, except those whose text names another behaviour.
json triage_script() {
  return json{{"rules",
               {{{"match", {{"last_user", "garbage"}}}, {"text", {"Sure! It is a to-do."}}},
                {{"match", {{"last_user", "failing"}}}, {"status", 500}, {"error_message", "down"}},
                {{"match", {{"last_user", "silent"}}}, {"silent", true}},
                {{"match", {{"last_user", "slow"}}}, {"delay_ms", 1500}, {"text", {kAnswer}}},
                {{"text", {"```json\n", kAnswer, "\n```"}}}}}};
}

void add_default_provider(const RunningEngine& engine, const FakeModelProvider& fake) {
  json body = {{"name", "Fake"}, {"base_url", fake.url() + "/v1"}, {"models", {"m-a"}},
               {"default_model", "m-a"}, {"is_default", true}, {"api_key", "sk-triage-0123456789"}};
  auto created = engine.call(verb::post, "/api/v1/llm/providers", body.dump());
  ASSERT_EQ(created.status, 201u) << created.body;
}

json capture(const RunningEngine& engine, const std::string& text, bool async) {
  auto answer = engine.call(verb::post, "/api/v1/inbox",
                            json{{"raw_content", text}, {"auto_triage", true}, {"async_triage", async}}.dump());
  EXPECT_EQ(answer.status, 201u) << answer.body;
  return answer.json();
}

json item(const RunningEngine& engine, const json& id) {
  return engine.call(verb::get, "/api/v1/inbox/" + id.get<std::string>()).json();
}

// Waits for the item's "inbox.triaged" event (other events pass by).
json triaged_event(EventSocket& socket, const json& id) {
  for (;;) {
    auto event = socket.event_about(id.get<std::string>(), kEventWait);
    if (!event) return nullptr;
    if ((*event)["event"] == "inbox.triaged") return *event;
  }
}

TEST(InboxModelTriage, TakesOnlyWellFormedAnswers) {
  struct Case {
    std::string answer;
    std::optional<Triage> expected;
  };
  const std::vector<Case> cases = {
      {kAnswer, Triage{"Pay the rent", "todo", 0}},
      {"Here you go:\n```json\n{\"summary\": \"读完这篇\", \"suggested_type\": \"obsidian_clipping\", "
       "\"priority\": 3}\n```",
       Triage{"读完这篇", "obsidian_clipping", 3}},
      {R"({"summary": "two\nlines", "suggested_type": "archive", "priority": 2})", Triage{"two lines", "archive", 2}},
      {R"({"summary": "x", "suggested_type": "holiday", "priority": 1})", std::nullopt},
      {R"({"summary": "x", "suggested_type": "todo", "priority": 4})", std::nullopt},
      {R"({"summary": "x", "suggested_type": "todo", "priority": "1"})", std::nullopt},
      {R"({"summary": "  ", "suggested_type": "todo", "priority": 1})", std::nullopt},
      {R"({"suggested_type": "todo", "priority": 1})", std::nullopt},
      {R"(["summary", "todo", 1])", std::nullopt},
      {"It is a to-do.", std::nullopt},
      {"{broken", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto triage = triage_from_answer(c.answer);
    ASSERT_EQ(triage.has_value(), c.expected.has_value()) << c.answer;
    if (!triage) continue;
    EXPECT_EQ(triage->summary, c.expected->summary) << c.answer;
    EXPECT_EQ(triage->suggested_type, c.expected->suggested_type) << c.answer;
    EXPECT_EQ(triage->priority, c.expected->priority) << c.answer;
  }
  EXPECT_EQ(triage_from_answer(R"({"summary": ")" + std::string(500, 'a') + R"(", "suggested_type": "todo", "priority": 1})")
                ->summary.size(),
            120u);
  const auto prompt = triage_prompt(std::string(9000, 'b'));
  ASSERT_EQ(prompt.size(), 2u);
  EXPECT_EQ(std::get<llm::TextPart>(prompt[1].parts[0]).text, std::string(kTriageInputCharacters, 'b'));
}

TEST(InboxTriage, TheModelsAnswerReplacesTheRulesAndNamesTheModel) {
  FakeModelProvider fake(triage_script());
  RunningEngine engine;
  // Without a model only the rules run.
  auto rules_only = capture(engine, "紧急：明天交房租", true);
  EXPECT_EQ(rules_only["triage_source"], "local_rules");
  EXPECT_EQ(rules_only["triage_state"], "done");
  add_default_provider(engine, fake);

  EventSocket socket(engine.port(), "/api/v1/ws?token=" + engine.token());
  auto queued = capture(engine, "rent is due tomorrow, urgent", true);
  EXPECT_EQ(queued["triage_state"], "queued");
  EXPECT_EQ(queued["triage_source"], "local_rules");
  EXPECT_EQ(queued["ai_suggested_type"], "todo");
  auto event = triaged_event(socket, queued["id"]);
  ASSERT_FALSE(event.is_null());
  EXPECT_EQ(event["payload"]["triage_source"], "model");
  auto stored = item(engine, queued["id"]);
  EXPECT_EQ(stored["ai_summary"], "Pay the rent");
  EXPECT_EQ(stored["ai_priority"], 0);
  EXPECT_EQ(stored["triage_source"], "model");
  EXPECT_EQ(stored["triage_model"], "m-a");
  EXPECT_EQ(stored["triage_state"], "done");

  // A capture that waits answers with the model's triage.
  auto waited = capture(engine, "another bill", false);
  EXPECT_EQ(waited["triage_source"], "model");
  EXPECT_EQ(waited["ai_summary"], "Pay the rent");
  EXPECT_EQ(waited["triage_state"], "done");
  // The model read the capture, and the call is in the ledger under its feature.
  EXPECT_NE(fake.requests().back().body.find("another bill"), std::string::npos);
  EXPECT_EQ(engine.call(verb::get, "/api/v1/llm/usage/logs").json()["items"][0]["feature"], "inbox_triage");

  // A route turned off sends nothing more to the model.
  ASSERT_EQ(engine.call(verb::put, "/api/v1/llm/feature-routing", R"({"routes": [{"feature": "inbox_triage", "enabled": false}]})")
                .status,
            200u);
  auto off = capture(engine, "one more bill", false);
  EXPECT_EQ(off["triage_source"], "local_rules");
  EXPECT_EQ(off["triage_state"], "done");
}

TEST(InboxTriage, AFailingModelLeavesTheRulesResult) {
  FakeModelProvider fake(triage_script());
  RunningEngine engine;
  add_default_provider(engine, fake);
  ASSERT_EQ(engine.call(verb::put, "/api/v1/llm/failover", R"({"attempt_timeout_sec": 10})").status, 200u);
  for (const std::string text : {"garbage answer: buy milk", "failing model: buy milk", "silent model: buy milk"}) {
    auto answer = capture(engine, text, false);
    EXPECT_EQ(answer["triage_source"], "local_rules") << text;
    EXPECT_EQ(answer["triage_model"], nullptr) << text;
    EXPECT_EQ(answer["triage_state"], "done") << text;
    EXPECT_EQ(answer["ai_summary"], text) << text;
  }
}

TEST(InboxTriage, AnEditOrAConversionBeforeTheAnswerIsKept) {
  FakeModelProvider fake(triage_script());
  RunningEngine engine;
  add_default_provider(engine, fake);
  EventSocket socket(engine.port(), "/api/v1/ws?token=" + engine.token());
  auto edited = capture(engine, "slow: call the bank", true);
  auto converted = capture(engine, "slow: call the plumber", true);
  auto patched = engine.call(verb::patch, "/api/v1/inbox/" + edited["id"].get<std::string>(),
                             R"({"ai_summary": "My own words"})");
  ASSERT_EQ(patched.status, 200u) << patched.body;
  EXPECT_EQ(patched.json()["triage_state"], "done");
  ASSERT_EQ(engine.call(verb::post, "/api/v1/inbox/" + converted["id"].get<std::string>() + "/convert",
                        R"({"target_type": "archive"})")
                .status,
            200u);
  // One worker takes items in order: once a later one is sorted, both earlier ones are past.
  auto later = capture(engine, "slow: pay the rent", true);
  ASSERT_FALSE(triaged_event(socket, later["id"]).is_null());
  auto kept = item(engine, edited["id"]);
  EXPECT_EQ(kept["ai_summary"], "My own words");
  EXPECT_EQ(kept["triage_source"], "local_rules");
  auto archived = item(engine, converted["id"]);
  EXPECT_EQ(archived["status"], "archived");
  EXPECT_EQ(archived["triage_source"], "local_rules");
  EXPECT_EQ(item(engine, later["id"])["triage_source"], "model");
}

TEST(InboxTriage, AnItemLeftQueuedIsSortedAfterARestart) {
  FakeModelProvider fake(triage_script());
  TempDir home;
  json left;
  {
    RunningEngine engine({}, {}, home.path());
    add_default_provider(engine, fake);
    left = capture(engine, "silent at first: renew the passport", true);
    // Stopped while the model has the item.
    for (int waited = 0; fake.requests().empty() && waited < 6000; ++waited) std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(fake.requests().empty());
  }
  ASSERT_TRUE(fake.set_script(json{{"rules", {{{"text", {kAnswer}}}}}}));
  RunningEngine engine({}, {}, home.path());
  EventSocket socket(engine.port(), "/api/v1/ws?token=" + engine.token());
  // Queued after the one left over, so its event says that one is done too.
  auto next = capture(engine, "and the visa", true);
  ASSERT_FALSE(triaged_event(socket, next["id"]).is_null());
  auto finished = item(engine, left["id"]);
  EXPECT_EQ(finished["triage_source"], "model");
  EXPECT_EQ(finished["triage_state"], "done");
}

}  // namespace
}  // namespace quorvell::engine::testing
