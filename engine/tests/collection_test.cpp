// The declared collections over HTTP, with the inbox as the example: create, list order and
// filters, partial updates, deletes.
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;

nlohmann::json capture(const RunningEngine& engine, const std::string& text) {
  auto created = engine.call(verb::post, "/api/v1/inbox",
                             nlohmann::json{{"source", "desktop_quick"},
                                            {"content_type", "text"},
                                            {"raw_content", text},
                                            {"auto_triage", true},
                                            {"async_triage", true}}
                                 .dump());
  // EXPECT is used rather than ASSERT because this helper returns a value, and gtest's fatal
  // ASSERT macros only compile in functions returning void. A failed create still fails the
  // calling test, but the body is parsed and returned anyway.
  EXPECT_EQ(created.status, 201u) << created.body;
  return created.json();
}

TEST(Collections, QuickCaptureStoresAPendingItem) {
  RunningEngine engine;
  // The text is sent with spaces on both sides on purpose, so the stored raw_content must come
  // back trimmed.
  auto item = capture(engine, "  buy milk  ");
  EXPECT_EQ(item["raw_content"], "buy milk");
  EXPECT_EQ(item["status"], "pending");
  EXPECT_EQ(item["source"], "desktop_quick");
  // Sorted by the local rules as it is stored.
  EXPECT_EQ(item["ai_summary"], "buy milk");
  EXPECT_EQ(item["triage_source"], "local_rules");
  // The id and the timestamp change on every run, so they are checked only by their fixed lengths
  // of 26 and 25 characters.
  EXPECT_EQ(item["id"].get<std::string>().size(), 26u);
  EXPECT_EQ(item["created_at"].get<std::string>().size(), 25u) << item["created_at"];
  EXPECT_FALSE(item.contains("auto_triage")) << "request options are not stored";
  // A later GET must return exactly the record that the POST answered with, field for field, so
  // the create response is the stored form.
  auto fetched = engine.call(verb::get, "/api/v1/inbox/" + item["id"].get<std::string>());
  EXPECT_EQ(fetched.json(), item);
}

TEST(Collections, ListIsNewestFirstAndFiltered) {
  RunningEngine engine;
  auto first = capture(engine, "first");
  auto second = capture(engine, "second");
  auto third = capture(engine, "third");
  // Archiving the middle of the three captures lets the filters below split them two against one.
  auto archived = engine.call(verb::patch, "/api/v1/inbox/" + second["id"].get<std::string>(),
                              R"({"status": "archived"})");
  ASSERT_EQ(archived.status, 200u);

  // Collects the raw_content of each listed item, in the order the server returns them.
  auto ids = [&](const std::string& query) {
    std::vector<std::string> found;
    for (const auto& item : engine.call(verb::get, "/api/v1/inbox" + query).json()) {
      found.push_back(item["raw_content"]);
    }
    return found;
  };
  // Both status=all and no query at all list every item newest first, so the default includes
  // every status. Archiving leaves the item's place in the order unchanged.
  EXPECT_EQ(ids("?status=all"), (std::vector<std::string>{"third", "second", "first"}));
  EXPECT_EQ(ids(""), (std::vector<std::string>{"third", "second", "first"}));
  // The pending filter drops the archived item and keeps the others in the same relative order.
  EXPECT_EQ(ids("?status=pending"), (std::vector<std::string>{"third", "first"}));
  EXPECT_EQ(ids("?status=archived"), (std::vector<std::string>{"second"}));
}

TEST(Collections, PatchChangesOnlyTheFieldsSent) {
  RunningEngine engine;
  auto item = capture(engine, "draft");
  const std::string url = "/api/v1/inbox/" + item["id"].get<std::string>();
  // The padded value comes back trimmed, and raw_content is untouched, so only the field that was
  // sent changed.
  auto summarised = engine.call(verb::patch, url, R"({"ai_summary": "  a summary "})");
  ASSERT_EQ(summarised.status, 200u);
  EXPECT_EQ(summarised.json()["ai_summary"], "a summary");
  EXPECT_EQ(summarised.json()["raw_content"], "draft");

  // null clears; fields the client may not set, and unknown ones, are ignored.
  auto cleared = engine.call(verb::patch, url,
                             R"({"ai_summary": null, "converted_entity_type": "todo",
                                 "source": "elsewhere", "colour": "red"})");
  ASSERT_EQ(cleared.status, 200u);
  auto record = cleared.json();
  EXPECT_TRUE(record["ai_summary"].is_null());
  EXPECT_TRUE(record["converted_entity_type"].is_null());
  EXPECT_EQ(record["source"], "desktop_quick");
  EXPECT_FALSE(record.contains("colour"));
  EXPECT_EQ(record["created_at"], item["created_at"]);

  // raw_content cannot be cleared. A null value is refused with 400, and the follow-up GET shows
  // the refused patch wrote nothing.
  auto refused = engine.call(verb::patch, url, R"({"raw_content": null})");
  EXPECT_EQ(refused.status, 400u);
  EXPECT_EQ(engine.call(verb::get, url).json()["raw_content"], "draft");
}

TEST(Collections, DeleteAnswers204ThenTheRecordIsGone) {
  RunningEngine engine;
  auto item = capture(engine, "to delete");
  const std::string url = "/api/v1/inbox/" + item["id"].get<std::string>();
  auto deleted = engine.call(verb::delete_, url);
  EXPECT_EQ(deleted.status, 204u);
  // A 204 answer carries no body at all, not even an empty JSON object.
  EXPECT_TRUE(deleted.body.empty());
  // After one delete, a second DELETE, a GET and a PATCH on the same id all answer 404, so the
  // record is unreachable by any verb.
  EXPECT_EQ(engine.call(verb::delete_, url).status, 404u);
  EXPECT_EQ(engine.call(verb::get, url).status, 404u);
  EXPECT_EQ(engine.call(verb::patch, url, R"({"status": "archived"})").status, 404u);
}

TEST(Collections, AgentSessionsListStartsEmptyAndTakesNoPartialSession) {
  RunningEngine engine;
  auto listed = engine.call(verb::get, "/api/v1/agents/sessions");
  ASSERT_EQ(listed.status, 200u);
  // A fresh engine lists sessions as an empty JSON array rather than null or an object.
  EXPECT_EQ(listed.json(), nlohmann::json::array());
  // A POST carrying only a title is rejected with 400. PATCH on a session path answers 405, even
  // for an id that was never created.
  EXPECT_EQ(engine.call(verb::post, "/api/v1/agents/sessions", R"({"title": "x"})").status, 400u);
  EXPECT_EQ(engine.call(verb::patch, "/api/v1/agents/sessions/x", R"({"title": "x"})").status, 405u);
}

}  // namespace
}  // namespace quorvell::engine::testing
