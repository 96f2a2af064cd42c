// The chat's records over HTTP: conversations (defaults, order, checks), messages, bots and
// their rewrites across a restart, and the turn's refusals before any stream byte.
#include <gtest/gtest.h>

#include "event_stream_client.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using nlohmann::json;

const std::string kConversations = "/api/v1/chat/conversations";

json create(const RunningEngine& engine, const json& body) {
  auto created = engine.call(verb::post, kConversations, body.dump());
  EXPECT_EQ(created.status, 201u) << created.body;
  return created.json();
}

TEST(ChatRecords, ConversationsTakeDefaultsInThePageLanguageAndSortPinnedFirst) {
  RunningEngine engine;
  auto chinese = create(engine, json::object());
  EXPECT_EQ(chinese["title"], "新对话");
  EXPECT_DOUBLE_EQ(chinese["temperature"].get<double>(), 0.7);
  EXPECT_EQ(chinese["pinned"], false);
  EXPECT_EQ(chinese["message_count"], 0);
  EXPECT_TRUE(chinese["context_summary"].is_null());
  ASSERT_EQ(engine.call(verb::patch, "/api/v1/settings/preferences", R"({"ui_locale": "en-US"})").status, 200u);
  auto english = create(engine, json::object());
  EXPECT_EQ(english["title"], "New Chat");
  auto named = create(engine, {{"title", "  Trip plan  "}, {"system_prompt", "Be brief."}, {"temperature", 1.2}});
  EXPECT_EQ(named["title"], "Trip plan");

  auto pinned = engine.call(verb::patch, kConversations + "/" + chinese["id"].get<std::string>(), R"({"pinned": true})");
  ASSERT_EQ(pinned.status, 200u) << pinned.body;
  // Renaming changes no order: the newest unpinned one stays first after the pinned one.
  ASSERT_EQ(engine.call(verb::patch, kConversations + "/" + english["id"].get<std::string>(), R"({"title": "Renamed"})").status,
            200u);
  auto list = engine.call(verb::get, kConversations).json();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["id"], chinese["id"]);
  EXPECT_EQ(list[1]["id"], named["id"]);
  EXPECT_EQ(list[2]["title"], "Renamed");
}

TEST(ChatRecords, BadConversationBodiesAreRefusedNamingTheField) {
  RunningEngine engine;
  auto conversation = create(engine, json::object());
  const std::string one = kConversations + "/" + conversation["id"].get<std::string>();
  const std::vector<RefusedBody> bad = {
      {R"({"title": "   "})", "title"},
      {R"({"title": 5})", "title"},
      {R"({"temperature": 2.5})", "between 0 and 2"},
      {R"({"temperature": -0.1})", "temperature"},
      {R"({"temperature": "hot"})", "temperature"},
      {R"({"pinned": "yes"})", "pinned"},
      {json{{"system_prompt", std::string(32001, 'x')}}.dump(), "system_prompt"},
      {R"([1, 2])", "object"},
  };
  expect_refused(engine, verb::post, kConversations, bad);
  expect_refused(engine, verb::patch, one, bad);
  // Engine-kept fields are not the client's to set.
  auto patched = engine.call(verb::patch, one, R"({"message_count": 40, "context_summary": "forged"})").json();
  EXPECT_EQ(patched["message_count"], 0);
  EXPECT_TRUE(patched["context_summary"].is_null());
  EXPECT_EQ(engine.call(verb::get, kConversations).json().size(), 1u);
}

TEST(ChatRecords, UnknownConversationsAnswer404AndDeletesAnswer204) {
  RunningEngine engine;
  auto conversation = create(engine, json::object());
  const std::string one = kConversations + "/" + conversation["id"].get<std::string>();
  for (auto [method, target] : std::vector<std::pair<verb, std::string>>{
           {verb::get, kConversations + "/nobody/messages"},
           {verb::delete_, kConversations + "/nobody/messages"},
           {verb::delete_, kConversations + "/nobody"},
           {verb::patch, kConversations + "/nobody"},
       }) {
    EXPECT_EQ(engine.call(method, target, "{}").status, 404u) << target;
  }
  EXPECT_EQ(engine.call(verb::get, one + "/messages").json(), json::array());
  EXPECT_EQ(engine.call(verb::delete_, one + "/messages").status, 204u);
  EXPECT_EQ(engine.call(verb::delete_, one).status, 204u);
  EXPECT_EQ(engine.call(verb::delete_, one).status, 404u);
}

TEST(ChatRecords, TurnsAreRefusedBeforeAnyStreamByteAndStoreNothing) {
  RunningEngine engine;
  auto conversation = create(engine, json::object());
  const std::string stream = kConversations + "/" + conversation["id"].get<std::string>() + "/stream";
  struct Case {
    std::string target;
    json body;
    unsigned status;
    std::string in_detail;
  };
  const std::vector<Case> cases = {
      {kConversations + "/nobody/stream", {{"content", "hi"}}, 404, "not found"},
      {stream, {{"content", "   "}}, 400, "content"},
      {stream, json::object(), 400, "content"},
      {stream, {{"content", 7}}, 400, "content"},
      {stream, {{"content", std::string(100001, 'a')}}, 400, "content"},
      {stream, {{"content", "hi"}, {"temperature", 2.1}}, 400, "temperature"},
      {stream, {{"content", "hi"}, {"regenerate", "yes"}}, 400, "regenerate"},
      {stream, {{"content", "hi"}, {"provider_id", 3}}, 400, "provider_id"},
      // No provider is enabled in a fresh home.
      {stream, {{"content", "hi"}}, 409, "No model is enabled"},
  };
  for (const auto& each : cases) {
    EventStreamClient client(engine.port(), engine.token(), each.target, each.body.dump());
    EXPECT_EQ(client.status(), each.status) << each.body.dump().substr(0, 80);
    EXPECT_EQ(client.headers().at("content-type"), "application/json");
    EXPECT_NE(client.json_body()["detail"].get<std::string>().find(each.in_detail), std::string::npos)
        << each.body.dump().substr(0, 80);
  }
  EXPECT_EQ(engine.call(verb::get, kConversations + "/" + conversation["id"].get<std::string>() + "/messages").json(),
            json::array());
}

TEST(ChatRecords, BotsServeThePageLanguageAndKeepRewritesAcrossARestart) {
  TempDir home;
  const std::string key = "invest_analyst";
  {
    RunningEngine engine({}, {}, home.path());
    auto bots = engine.call(verb::get, "/api/v1/chat/bots").json();
    ASSERT_EQ(bots.size(), 3u);
    std::vector<std::string> keys, icons;
    for (const auto& bot : bots) {
      keys.push_back(bot["id"]);
      icons.push_back(bot["icon"]);
      EXPECT_FALSE(bot["system_prompt"].get<std::string>().empty());
      EXPECT_FALSE(bot["starter_prompts"].empty());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"k12_tutor", "invest_analyst", "family_coach"}));
    EXPECT_EQ(icons, (std::vector<std::string>{"graduation", "trending", "heart"}));
    EXPECT_EQ(bots[1]["name"], "投研分析师");

    expect_refused(engine, verb::put, "/api/v1/chat/bots/" + key,
                   {{R"({"name": " "})", "name"},
                    {R"({"system_prompt": ""})", "system_prompt"},
                    {R"({"temperature": 1.6})", "temperature"},
                    {R"({"starter_prompts": "one"})", "starter_prompts"},
                    {R"({"starter_prompts": [1]})", "starter_prompts"},
                    {json{{"name", std::string(101, 'n')}}.dump(), "name"}});
    EXPECT_EQ(engine.call(verb::put, "/api/v1/chat/bots/nobody", R"({"name": "x"})").status, 404u);
    EXPECT_EQ(engine.call(verb::post, "/api/v1/chat/bots/nobody/reset").status, 404u);

    auto edited = engine.call(verb::put, "/api/v1/chat/bots/" + key,
                              R"({"name": " Value hunter ", "system_prompt": "Look for cheap stocks.",
                                  "temperature": 0.25, "starter_prompts": [" a ", "", "b"]})");
    ASSERT_EQ(edited.status, 200u) << edited.body;
    EXPECT_EQ(edited.json()["name"], "Value hunter");
    EXPECT_EQ(edited.json()["starter_prompts"], json({"a", "b"}));
  }
  RunningEngine engine({}, {}, home.path());
  ASSERT_EQ(engine.call(verb::patch, "/api/v1/settings/preferences", R"({"ui_locale": "zh-TW"})").status, 200u);
  auto bots = engine.call(verb::get, "/api/v1/chat/bots").json();
  EXPECT_EQ(bots[1]["name"], "Value hunter");
  EXPECT_EQ(bots[1]["system_prompt"], "Look for cheap stocks.");
  EXPECT_DOUBLE_EQ(bots[1]["temperature"].get<double>(), 0.25);
  EXPECT_EQ(bots[0]["name"], "K12 學習輔導");
  auto reset = engine.call(verb::post, "/api/v1/chat/bots/" + key + "/reset");
  ASSERT_EQ(reset.status, 200u);
  EXPECT_EQ(reset.json()["name"], "投研分析師");
  EXPECT_EQ(engine.call(verb::get, "/api/v1/chat/bots").json()[1], reset.json());
}

}  // namespace
}  // namespace quorvell::engine::testing
