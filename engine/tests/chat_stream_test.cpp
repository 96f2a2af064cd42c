// A chat turn streamed over loopback against the fake provider: the bytes on the wire, what is
// stored, stopping, failover, failures, regenerating, and the limits on replies at once.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>

#include "daemon_process.hpp"
#include "event_stream_client.hpp"
#include "fake_model_provider.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using nlohmann::json;
using namespace std::chrono_literals;

const std::string kConversations = "/api/v1/chat/conversations";

std::string add_provider(const RunningEngine& engine, const FakeModelProvider& fake, const std::string& name,
                         const std::string& protocol = "openai_compatible", bool is_default = true,
                         const std::string& model = "m-1") {
  json body = {{"name", name},         {"vendor", "custom"},        {"protocol", protocol},
               {"base_url", fake.url() + (protocol == "openai_compatible" ? "/v1" : "")},
               {"models", {model}},    {"default_model", model},    {"is_enabled", true},
               {"is_default", is_default}};
  auto created = engine.call(verb::post, "/api/v1/llm/providers", body.dump());
  EXPECT_EQ(created.status, 201u) << created.body;
  return created.json()["id"];
}

std::string new_conversation(const RunningEngine& engine, const json& body = json::object()) {
  auto created = engine.call(verb::post, kConversations, body.dump());
  EXPECT_EQ(created.status, 201u) << created.body;
  return created.json()["id"];
}

std::string stream_target(const std::string& id) { return kConversations + "/" + id + "/stream"; }

json messages_of(const RunningEngine& engine, const std::string& id) {
  return engine.call(verb::get, kConversations + "/" + id + "/messages").json();
}

json conversation_of(const RunningEngine& engine, const std::string& id) {
  return engine.call(verb::get, kConversations + "/" + id).json();
}

// The text of the blocks named `event`, joined.
std::string joined(const std::vector<StreamBlock>& blocks, const std::string& event) {
  std::string text;
  for (const auto& block : blocks) {
    if (block.event == event) text += block.data["text"].get<std::string>();
  }
  return text;
}

std::vector<std::string> names(const std::vector<StreamBlock>& blocks) {
  std::vector<std::string> seen;
  for (const auto& block : blocks) {
    if (seen.empty() || seen.back() != block.event) seen.push_back(block.event);
  }
  return seen;
}

TEST(ChatStream, WireBlocksAndTheStoredTurnInEachProtocol) {
  FakeModelProvider fake(json{{"rules", {{{"reasoning", {"Think ", "twice. "}}, {"text", {"Hello", ", ", "world", "!"}},
                                         {"usage", {{"prompt_tokens", 21}, {"completion_tokens", 4}}}}}}});
  RunningEngine engine;
  for (const std::string protocol : {"openai_compatible", "anthropic", "gemini"}) {
    SCOPED_TRACE(protocol);
    const std::string provider = add_provider(engine, fake, "Fake " + protocol, protocol);
    const std::string id = new_conversation(engine);
    // One code point outside the basic plane and 40 others: the title keeps the first 32.
    const std::string question = "😀 What is the capital of France, please?";
    EventStreamClient client(engine.port(), engine.token(), stream_target(id),
                             json{{"content", question}, {"provider_id", provider}, {"model", "m-1"},
                                  {"system_prompt", "Answer briefly."}, {"temperature", 0.3}}
                                 .dump());
    ASSERT_EQ(client.status(), 200u);
    EXPECT_EQ(client.headers().at("content-type"), "text/event-stream; charset=utf-8");
    EXPECT_EQ(client.headers().at("cache-control"), "no-cache");
    EXPECT_EQ(client.headers().at("transfer-encoding"), "chunked");
    EXPECT_EQ(client.headers().at("access-control-allow-origin"), "*");
    auto blocks = client.rest();
    EXPECT_TRUE(client.ended());
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(names(blocks), (std::vector<std::string>{"meta", "reasoning", "delta", "done"}));
    const json& meta = blocks.front().data;
    EXPECT_EQ(meta["conversation_id"], id);
    EXPECT_EQ(meta["provider_id"], provider);
    EXPECT_EQ(meta["provider_name"], "Fake " + protocol);
    EXPECT_EQ(meta["model"], "m-1");
    EXPECT_EQ(meta["auto_compacted"], false);
    EXPECT_TRUE(meta["context_summary"].is_null());
    EXPECT_FALSE(meta.contains("failover_from"));
    EXPECT_EQ(meta["conversation_title"], "😀 What is the capital of France,");
    EXPECT_EQ(joined(blocks, "reasoning"), "Think twice. ");
    EXPECT_EQ(joined(blocks, "delta"), "Hello, world!");

    auto stored = messages_of(engine, id);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(meta["user_message"], stored[0]);
    EXPECT_EQ(stored[0]["content"], question);
    EXPECT_EQ(blocks.back().data["message"], stored[1]);
    EXPECT_EQ(stored[1]["content"], "Hello, world!");
    EXPECT_EQ(stored[1]["reasoning_content"], "Think twice. ");
    EXPECT_EQ(stored[1]["finish_reason"], "stop");
    EXPECT_EQ(stored[1]["provider_name"], "Fake " + protocol);
    EXPECT_EQ(stored[1]["prompt_tokens"], 21);
    EXPECT_EQ(stored[1]["completion_tokens"], 4);
    EXPECT_GE(stored[1]["latency_ms"].get<int>(), 0);
    auto conversation = conversation_of(engine, id);
    EXPECT_EQ(conversation["message_count"], 2);
    EXPECT_EQ(conversation["last_message_preview"], "Hello, world!");
    EXPECT_EQ(conversation["system_prompt"], "Answer briefly.");
    EXPECT_DOUBLE_EQ(conversation["temperature"].get<double>(), 0.3);
    EXPECT_GT(conversation["estimated_context_tokens"].get<int>(), 0);
    ASSERT_EQ(engine.call(verb::patch, "/api/v1/llm/providers/" + provider, R"({"is_enabled": false})").status, 200u);
  }

  // A later turn sends the earlier answer without its reasoning.
  fake.clear_requests();
  const std::string provider = add_provider(engine, fake, "Again");
  const std::string id = new_conversation(engine);
  for (const std::string text : {"first", "second"}) {
    EventStreamClient client(engine.port(), engine.token(), stream_target(id), json{{"content", text}}.dump());
    (void)client.rest();
  }
  auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[1].body.find("Hello, world!"), std::string::npos);
  EXPECT_EQ(requests[1].body.find("Think twice"), std::string::npos);
}


// Polls the conversation's messages until `ready` holds for them or `limit` passes.
json messages_when(const RunningEngine& engine, const std::string& id, std::chrono::milliseconds limit,
                   const std::function<bool(const json&)>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  json messages = messages_of(engine, id);
  while (!ready(messages) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    messages = messages_of(engine, id);
  }
  return messages;
}

// A reply of 400 short pieces, 50 ms apart: long enough to act while it streams.
json slow_reply() { return {{"text", {"word "}}, {"repeat", 400}, {"chunk_delay_ms", 50}}; }

TEST(ChatStream, StoppingKeepsWhatCameAndEndsTheUpstreamCall) {
  FakeModelProvider fake(json{{"rules", {{{"match", {{"last_user", "late"}}}, {"delay_ms", 20000}, {"text", {"never"}}},
                                         {{"match", {{"last_user", "check"}}}, {"text", {"ok"}}},
                                         slow_reply()}}});
  RunningEngine engine;
  (void)add_provider(engine, fake, "Fake");
  const std::string id = new_conversation(engine);
  std::string read;
  {
    EventStreamClient client(engine.port(), engine.token(), stream_target(id), R"({"content": "go"})");
    ASSERT_EQ(client.next()->event, "meta");
    for (int pieces = 0; pieces < 5;) {
      auto block = client.next();
      ASSERT_TRUE(block);
      if (block->event != "delta") continue;
      read += block->data["text"].get<std::string>();
      ++pieces;
    }
  }
  // The client is gone: the call ends and the answer so far is kept within 2 s.
  auto stored = messages_when(engine, id, 2s, [](const json& messages) { return messages.size() == 2; });
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1]["finish_reason"], "stopped");
  const std::string kept = stored[1]["content"];
  EXPECT_TRUE(kept.starts_with(read)) << kept;
  EXPECT_LT(kept.size(), std::string("word ").size() * 400);
  EXPECT_GT(stored[1]["completion_tokens"].get<int>(), 0);
  EXPECT_EQ(stored[1]["tokens_estimated"], true);

  // Stopped before any piece: the user message stays alone.
  {
    EventStreamClient client(engine.port(), engine.token(), stream_target(id), R"({"content": "late"})");
    ASSERT_EQ(client.next()->event, "meta");
  }
  // The turn ends at once (before or during the upstream call) and stores no reply: the next
  // turn in the conversation is taken within 2 s.
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  auto next = std::make_unique<EventStreamClient>(engine.port(), engine.token(), stream_target(id), R"({"content": "check"})");
  while (next->status() == 409 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
    next = std::make_unique<EventStreamClient>(engine.port(), engine.token(), stream_target(id), R"({"content": "check"})");
  }
  ASSERT_EQ(next->status(), 200u);
  (void)next->rest();
  auto after = messages_of(engine, id);
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[2]["content"], "late");
  EXPECT_EQ(after[3]["content"], "check");
  EXPECT_EQ(after[4]["content"], "ok");
  EXPECT_EQ(conversation_of(engine, id)["message_count"], 5);
}

TEST(ChatStream, FailoverIsASecondMetaAndOffMeansAnError) {
  FakeModelProvider broken(json{{"rules", {{{"status", 500}, {"error_message", "upstream exploded"}}}}});
  FakeModelProvider working(json{{"rules", {{{"text", {"rescued"}}}}}});
  RunningEngine engine;
  const std::string primary = add_provider(engine, broken, "Primary", "openai_compatible", true, "big");
  (void)add_provider(engine, working, "Backup", "openai_compatible", false, "small");
  const std::string id = new_conversation(engine, {{"provider_id", primary}, {"model", "big"}});

  EventStreamClient client(engine.port(), engine.token(), stream_target(id), R"({"content": "hello"})");
  auto blocks = client.rest();
  EXPECT_EQ(names(blocks), (std::vector<std::string>{"meta", "delta", "done"}));
  ASSERT_GE(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].data["provider_name"], "Primary");
  EXPECT_EQ(blocks[1].data["provider_name"], "Backup");
  EXPECT_EQ(blocks[1].data["model"], "small");
  EXPECT_EQ(blocks[1].data["failover_from"], "Primary / big");
  EXPECT_EQ(blocks[1].data["user_message"], blocks[0].data["user_message"]);
  EXPECT_EQ(blocks.back().data["message"]["provider_name"], "Backup");
  // The conversation keeps the model it asked for.
  EXPECT_EQ(conversation_of(engine, id)["model"], "big");

  ASSERT_EQ(engine.call(verb::post, "/api/v1/llm/failover/reset-cooldown").status, 200u);
  auto policy = engine.call(verb::get, "/api/v1/llm/failover").json()["config"];
  policy["failover_in_chat"] = false;
  ASSERT_EQ(engine.call(verb::put, "/api/v1/llm/failover", policy.dump()).status, 200u);
  EventStreamClient refused(engine.port(), engine.token(), stream_target(id), R"({"content": "again"})");
  auto failed = refused.rest();
  EXPECT_EQ(names(failed), (std::vector<std::string>{"meta", "error"}));
  const std::string error = failed.back().data["message"];
  EXPECT_NE(error.find("Primary / big"), std::string::npos) << error;
  EXPECT_NE(error.find("500"), std::string::npos) << error;
  auto stored = messages_of(engine, id);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2]["role"], "user");
}

TEST(ChatStream, AFailureMidReplyKeepsThePartialThenRegenerateReplacesIt) {
  FakeModelProvider fake(json{{"rules", {{{"match", {{"last_user", "cut"}}}, {"text", {"one ", "two ", "three ", "four"}},
                                          {"drop_after", 2}}}}});
  RunningEngine engine;
  (void)add_provider(engine, fake, "Fake");
  const std::string id = new_conversation(engine);
  EventStreamClient client(engine.port(), engine.token(), stream_target(id), R"({"content": "cut please"})");
  auto blocks = client.rest();
  EXPECT_EQ(names(blocks), (std::vector<std::string>{"meta", "delta", "error", "done"}));
  auto stored = messages_of(engine, id);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1]["content"], "one two ");
  EXPECT_EQ(stored[1]["finish_reason"], "error");
  EXPECT_EQ(blocks.back().data["message"], stored[1]);

  // A failing regeneration keeps the earlier reply; a working one replaces it, reusing the
  // user message whatever content came with it.
  EventStreamClient failing(engine.port(), engine.token(), stream_target(id), R"({"regenerate": true})");
  EXPECT_EQ(names(failing.rest()), (std::vector<std::string>{"meta", "delta", "error", "done"}));
  ASSERT_TRUE(fake.set_script(json{{"rules", {{{"text", {"whole answer"}}}}}}));
  EventStreamClient working(engine.port(), engine.token(), stream_target(id),
                            R"({"regenerate": true, "content": "continue"})");
  auto regenerated = working.rest();
  ASSERT_FALSE(regenerated.empty());
  EXPECT_EQ(regenerated.front().data["user_message"], stored[0]);
  stored = messages_of(engine, id);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1]["content"], "whole answer");
  EXPECT_EQ(conversation_of(engine, id)["message_count"], 2);

  const std::string empty = new_conversation(engine);
  EventStreamClient nothing(engine.port(), engine.token(), stream_target(empty), R"({"regenerate": true})");
  EXPECT_EQ(nothing.status(), 409u);
}

TEST(ChatStream, OneReplyPerConversationAndDeletingStopsIt) {
  FakeModelProvider fake(json{{"rules", {slow_reply()}}});
  RunningEngine engine;
  (void)add_provider(engine, fake, "Fake");
  const std::string id = new_conversation(engine);
  EventStreamClient first(engine.port(), engine.token(), stream_target(id), R"({"content": "one"})");
  ASSERT_EQ(first.next()->event, "meta");
  EventStreamClient second(engine.port(), engine.token(), stream_target(id), R"({"content": "two"})");
  EXPECT_EQ(second.status(), 409u);
  EXPECT_NE(second.json_body()["detail"].get<std::string>().find("already running"), std::string::npos);

  EXPECT_EQ(engine.call(verb::delete_, kConversations + "/" + id).status, 204u);
  (void)first.rest();
  EXPECT_TRUE(first.ended());
  EXPECT_EQ(engine.call(verb::get, kConversations + "/" + id).status, 404u);
  EXPECT_EQ(engine.call(verb::get, kConversations + "/" + id + "/messages").status, 404u);
}

TEST(ChatStream, SlowRepliesHoldNoWaitingThreadAndTheNinthIsRefused) {
  FakeModelProvider fake(json{{"rules", {slow_reply()}}});
  RunningEngine engine;
  (void)add_provider(engine, fake, "Fake");
  std::vector<std::unique_ptr<EventStreamClient>> replies;
  for (int i = 0; i < 8; ++i) {
    replies.push_back(std::make_unique<EventStreamClient>(engine.port(), engine.token(),
                                                          stream_target(new_conversation(engine)),
                                                          R"({"content": "talk"})"));
    ASSERT_EQ(replies.back()->next()->event, "meta");
  }
  // Waiting routes (creating a conversation is one) still answer while eight replies stream.
  const std::string ninth = new_conversation(engine);
  EventStreamClient refused(engine.port(), engine.token(), stream_target(ninth), R"({"content": "talk"})");
  EXPECT_EQ(refused.status(), 503u);
  for (const auto& reply : replies) EXPECT_FALSE(reply->ended());
  EXPECT_EQ(engine.call(verb::put, "/api/v1/chat/bots/k12_tutor", R"({"temperature": 0.5})").status, 200u);
  EXPECT_TRUE(messages_of(engine, ninth).empty());
}

TEST(ChatStream, AKilledEngineLeavesTheUserMessageAndServesAgain) {
  FakeModelProvider fake(json{{"rules", {slow_reply()}}});
  TempDir dir;
  const auto home = dir.path() / "home";
  const std::uint16_t port = free_port();
  std::string id;
  std::string token;
  {
    Daemon daemon(home, port, dir.path());
    ASSERT_TRUE(daemon.wait_healthy()) << read_file(dir.path() / "stderr.log");
    token = read_file(home / "auth.token");
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
    auto call = [&](verb method, const std::string& target, const std::string& body) {
      return http_request(port, method, target, body, {{"Authorization", "Bearer " + token}});
    };
    json provider = {{"name", "Fake"}, {"vendor", "custom"}, {"protocol", "openai_compatible"},
                     {"base_url", fake.url() + "/v1"}, {"models", {"m-1"}}, {"default_model", "m-1"},
                     {"is_enabled", true}, {"is_default", true}};
    ASSERT_EQ(call(verb::post, "/api/v1/llm/providers", provider.dump()).status, 201u);
    id = call(verb::post, kConversations, "{}").json()["id"];
    EventStreamClient client(port, token, stream_target(id), R"({"content": "before the crash"})");
    ASSERT_EQ(client.next()->event, "meta");
    ASSERT_EQ(client.next()->event, "delta");
    daemon.signal(SIGKILL);
    EXPECT_EQ(daemon.wait_exit(), -1);
  }
  Daemon restarted(home, port, dir.path());
  ASSERT_TRUE(restarted.wait_healthy()) << read_file(dir.path() / "stderr.log");
  auto messages = http_request(port, verb::get, kConversations + "/" + id + "/messages", "",
                               {{"Authorization", "Bearer " + token}});
  ASSERT_EQ(messages.status, 200u);
  ASSERT_EQ(messages.json().size(), 1u);
  EXPECT_EQ(messages.json()[0]["content"], "before the crash");
  auto conversation = http_request(port, verb::get, kConversations + "/" + id, "", {{"Authorization", "Bearer " + token}});
  EXPECT_EQ(conversation.json()["message_count"], 1);
  EXPECT_EQ(conversation.json()["title"], "before the crash");
}

}  // namespace
}  // namespace quorvell::engine::testing
