// What happens to a chat's history: compaction by hand and before a turn (model summary or the
// local digest), and export as a vault note.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "event_stream_client.hpp"
#include "fake_model_provider.hpp"
#include "sections/chat/chat_compaction.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using nlohmann::json;

const std::string kConversations = "/api/v1/chat/conversations";

// An engine with one default provider on a fake that answers turns with "reply" and summaries
// with "SUMMARY-OK", and fails any message containing "fail".
class ChatHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    json provider = {{"name", "Fake"}, {"vendor", "custom"}, {"protocol", "openai_compatible"},
                     {"base_url", fake_.url() + "/v1"}, {"models", {"m-1"}}, {"default_model", "m-1"},
                     {"is_enabled", true}, {"is_default", true}};
    ASSERT_EQ(engine_.call(verb::post, "/api/v1/llm/providers", provider.dump()).status, 201u);
    id_ = engine_.call(verb::post, kConversations, "{}").json()["id"];
  }

  // Sends one turn and reads its stream to the end.
  std::vector<StreamBlock> turn(const std::string& content) {
    EventStreamClient client(engine_.port(), engine_.token(), kConversations + "/" + id_ + "/stream",
                             json{{"content", content}}.dump());
    EXPECT_EQ(client.status(), 200u);
    return client.rest();
  }

  json compact() {
    auto answer = engine_.call(verb::post, kConversations + "/" + id_ + "/compact");
    EXPECT_EQ(answer.status, 200u) << answer.body;
    return answer.json();
  }

  json messages() { return engine_.call(verb::get, kConversations + "/" + id_ + "/messages").json(); }

  FakeModelProvider fake_{json{{"rules",
                               {{{"match", {{"last_user", "Conversation to fold in"}}}, {"text", {"SUMMARY-OK"}}},
                                {{"match", {{"last_user", "fail"}}}, {"status", 500}},
                                {{"text", {"reply"}}}}}}};
  RunningEngine engine_;
  std::string id_;
};

TEST_F(ChatHistory, CompactingByHandKeepsSixAndTheNextTurnSendsTheSummary) {
  for (const std::string content : {"alpha", "bravo", "charlie"}) (void)turn(content);
  auto nothing = compact();
  EXPECT_EQ(nothing["compacted"], false);
  EXPECT_EQ(nothing["kept_recent_messages"], 6);

  (void)turn("please fail");
  ASSERT_EQ(messages().size(), 7u);
  auto folded = compact();
  EXPECT_EQ(folded["compacted"], true);
  EXPECT_EQ(folded["compacted_messages"], 1);
  EXPECT_EQ(folded["kept_recent_messages"], 6);
  EXPECT_EQ(folded["context_summary"], "SUMMARY-OK");
  EXPECT_EQ(folded["summary_until_msg_id"], messages()[0]["id"]);
  auto conversation = engine_.call(verb::get, kConversations + "/" + id_).json();
  EXPECT_EQ(conversation["summary_source"], "model");
  EXPECT_EQ(conversation["estimated_context_tokens"], folded["estimated_context_tokens"]);

  fake_.clear_requests();
  auto blocks = turn("delta");
  EXPECT_EQ(blocks.front().data["context_summary"], "SUMMARY-OK");
  auto requests = fake_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].body.find("SUMMARY-OK"), std::string::npos);
  EXPECT_EQ(requests[0].body.find("alpha"), std::string::npos);
  EXPECT_NE(requests[0].body.find("bravo"), std::string::npos);
  // Compacted messages are still listed.
  EXPECT_EQ(messages().size(), 9u);

  // Clearing forgets the summary with the messages.
  ASSERT_EQ(engine_.call(verb::delete_, kConversations + "/" + id_ + "/messages").status, 204u);
  conversation = engine_.call(verb::get, kConversations + "/" + id_).json();
  EXPECT_EQ(conversation["message_count"], 0);
  EXPECT_EQ(conversation["estimated_context_tokens"], 0);
  EXPECT_TRUE(conversation["context_summary"].is_null());
  EXPECT_TRUE(conversation["summary_until_msg_id"].is_null());
}

TEST_F(ChatHistory, WithoutAWorkingModelTheSummaryIsTheLocalDigest) {
  for (const std::string content : {"one", "two", "three", "four"}) (void)turn(content);
  ASSERT_TRUE(fake_.set_script(json{{"rules", {{{"status", 500u}, {"error_message", "down"}}}}}));
  auto folded = compact();
  EXPECT_EQ(folded["compacted"], true);
  EXPECT_EQ(folded["compacted_messages"], 2);
  EXPECT_EQ(folded["context_summary"], "user: one\nassistant: reply");
  EXPECT_EQ(engine_.call(verb::get, kConversations + "/" + id_).json()["summary_source"], "local");
}

TEST_F(ChatHistory, ALongContextIsCompactedBeforeTheTurnKeepingEight) {
  const std::string long_text = [] {
    std::string text;
    for (int i = 0; i < 4500; ++i) text += "字";
    return text;
  }();
  for (int i = 0; i < 4; ++i) {
    auto blocks = turn(long_text);
    EXPECT_EQ(blocks.front().data["auto_compacted"], false);
  }
  auto blocks = turn("and now?");
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.front().data["auto_compacted"], true);
  EXPECT_EQ(blocks.front().data["context_summary"], "SUMMARY-OK");
  const auto all = messages();
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(engine_.call(verb::get, kConversations + "/" + id_).json()["summary_until_msg_id"], all[0]["id"]);
}

TEST(ChatDigest, KeepsRoleAndTheStartOfEachMessageWithinItsLength) {
  const std::string long_line(500, 'x');
  auto digest = local_digest("earlier", {json{{"role", "user"}, {"content", "  first\nline  "}},
                                         json{{"role", "assistant"}, {"content", long_line}}});
  EXPECT_EQ(digest, "earlier\nuser: first line\nassistant: " + std::string(160, 'x'));
  std::vector<json> many(100, json{{"role", "user"}, {"content", long_line}});
  many.back()["content"] = "the latest";
  auto kept = local_digest("", many);
  EXPECT_EQ(kept.size(), 6000u);
  EXPECT_TRUE(kept.ends_with("user: the latest"));
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST_F(ChatHistory, ExportWritesANewNoteInsideTheVaultEveryTime) {
  const std::string target = kConversations + "/" + id_ + "/export-note";
  const std::map<std::string, std::string> english = {{"Accept-Language", "en"}};
  auto no_vault = engine_.call(verb::post, target, "", english);
  EXPECT_EQ(no_vault.status, 409u);
  EXPECT_EQ(no_vault.json()["detail"], "Set the notes vault folder in Settings first.");
  const auto vault = engine_.home() / "vault";
  auto settings = engine_.call(verb::get, "/api/v1/settings").json();
  settings["obsidian_vault_path"] = vault.string();
  ASSERT_EQ(engine_.call(verb::put, "/api/v1/settings", settings.dump()).status, 200u);
  EXPECT_EQ(engine_.call(verb::post, target).status, 409u);
  EXPECT_FALSE(std::filesystem::exists(vault));
  std::filesystem::create_directories(vault);
  EXPECT_EQ(engine_.call(verb::post, target).status, 400u);

  ASSERT_TRUE(fake_.set_script(json{{"rules", {{{"reasoning", {"SECRET THOUGHTS"}}, {"text", {"the answer"}}}}}}));
  (void)turn("a question");
  const std::string date = messages()[0]["created_at"].get<std::string>().substr(0, 10);
  struct Case {
    std::string title;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"../../etc/passwd", date + " etc passwd.md"},
      {"a/b\\c:d*?\"e\" <f>|", date + " a b c d e f.md"},
      {"...", date + " chat.md"},
      {"../../etc/passwd", date + " etc passwd (2).md"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.title);
    ASSERT_EQ(engine_.call(verb::patch, kConversations + "/" + id_, json{{"title", each.title}}.dump()).status, 200u);
    auto exported = engine_.call(verb::post, target);
    ASSERT_EQ(exported.status, 200u) << exported.body;
    EXPECT_EQ(exported.json()["rel_path"], "Quorvell/Chats/" + each.file);
    const std::string note = file_text(vault / "Quorvell" / "Chats" / each.file);
    EXPECT_TRUE(note.starts_with("---\ntype: \"ai-chat\"\n") || note.starts_with("---\ntype: ai-chat\n")) << note;
    EXPECT_NE(note.find("# " + each.title + "\n"), std::string::npos);
    EXPECT_NE(note.find("a question"), std::string::npos);
    EXPECT_NE(note.find("the answer"), std::string::npos);
    EXPECT_EQ(note.find("SECRET THOUGHTS"), std::string::npos);
  }
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(engine_.home())) {
    if (entry.path().extension() == ".md") ++files;
  }
  EXPECT_EQ(files, cases.size());
}

}  // namespace
}  // namespace quorvell::engine::testing
