// Notes of business projects and software entries in a temporary vault, the install guide by
// the fake model or the local template, and installs handed to a coding agent.
#include <gtest/gtest.h>

#include <fstream>

#include "fake_model_provider.hpp"
#include "test_support.hpp"
#include "yaml_front_matter.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using nlohmann::json;

// Sent with the note and dispatch calls. The English title "Install Zed" and the template heading
// checked below are asked for through it.
const std::map<std::string, std::string> kEnglish = {{"Accept-Language", "en-US"}};

// Reads the whole file into a string. A file that cannot be opened yields an empty string.
std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Before each test, a vault directory is made under the engine's home and set as the vault path.
// provider_ is declared first, so it is built before the engine and destroyed after it.
class BusinessNotes : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(vault());
    set_vault(vault().string());
  }

  void set_vault(const std::string& path) {
    ASSERT_EQ(
        engine_.call(verb::put, "/api/v1/settings", json{{"obsidian_vault_path", path}}.dump())
            .status,
        200u);
  }

  // Scripts the fake provider with one rule and registers it as the default provider, with m-guide
  // as its only and default model.
  void add_model(const json& rule) {
    ASSERT_TRUE(provider_.set_script({{"rules", {rule}}}));
    const json provider = {{"name", "Fake"},        {"base_url", provider_.url() + "/v1"},
                           {"models", {"m-guide"}}, {"default_model", "m-guide"},
                           {"is_default", true},    {"api_key", "sk-guide-0123456789abcdef"}};
    ASSERT_EQ(engine_.call(verb::post, "/api/v1/llm/providers", provider.dump()).status, 201u);
  }

  json create(const std::string& route, const json& body) {
    auto made = engine_.call(verb::post, "/api/v1/" + route, body.dump());
    EXPECT_EQ(made.status, 201u) << made.body;
    return made.json();
  }

  // The record must carry a string "id". The body is empty and the English header is sent.
  HttpResult note(const std::string& route, const json& record) {
    return engine_.call(verb::post,
                        "/api/v1/" + route + "/" + record["id"].get<std::string>() + "/note", "",
                        kEnglish);
  }

  [[nodiscard]] std::filesystem::path vault() const { return engine_.home() / "vault"; }

  FakeModelProvider provider_;
  RunningEngine engine_;
};

// The title holds path separators, dots and a colon, and the file name comes out as "Tea shop.md".
// Markdown in the pain point is escaped, and the note's id is linked into the project record.
TEST_F(BusinessNotes, ProjectNoteIsWrittenOnceLinkedAndNamedSafely) {
  auto project =
      create("business/projects", {{"title", "../.Tea: shop/"}, {"pain_point", "slow\n*bold*"}});
  auto written = note("business/projects", project);
  ASSERT_EQ(written.status, 201u) << written.body;
  const std::string rel_path = written.json()["rel_path"];
  EXPECT_EQ(rel_path, "Quorvell/Business/Tea shop.md");
  const std::string text = read_file(vault() / rel_path);
  EXPECT_EQ(parse_front_matter(text).value()["type"], "biz_project");
  EXPECT_NE(text.find("\\*bold\\*"), std::string::npos) << text;
  auto listed = engine_.call(verb::get, "/api/v1/business/projects").json();
  EXPECT_EQ(listed[0]["obsidian_note_id"], written.json()["doc_id"]);
  // The project already has a note, so a second write is refused.
  EXPECT_EQ(note("business/projects", project).status, 409u) << "the note exists";

  // Another project of the same title gets its own file, never the first one's.
  auto twin = create("business/projects", {{"title", "Tea shop"}});
  auto second = note("business/projects", twin);
  ASSERT_EQ(second.status, 201u);
  // The same title gets a numbered name instead of overwriting the first note.
  EXPECT_EQ(second.json()["rel_path"], "Quorvell/Business/Tea shop (2).md");

  // Once the note is gone, a new one may be written.
  std::filesystem::remove(vault() / rel_path);
  // Any 2xx status is accepted. The reindex lets the engine notice that the file is gone, after
  // which a new note may be written.
  ASSERT_EQ(engine_.call(verb::post, "/api/v1/obsidian/reindex").status / 100, 2u);
  EXPECT_EQ(note("business/projects", project).status, 201u);
  EXPECT_EQ(engine_.call(verb::post, "/api/v1/business/projects/nope/note").status, 404u);
}

// With the vault path emptied, both routes answer 409, and the software record's note link stays
// null.
TEST_F(BusinessNotes, NoVaultAnswers409AndWritesNothing) {
  set_vault("");
  auto project = create("business/projects", {{"title", "Tea"}});
  EXPECT_EQ(note("business/projects", project).status, 409u);
  auto tool = create("software", {{"name", "Zed"}});
  EXPECT_EQ(note("software", tool).status, 409u);
  EXPECT_TRUE(engine_.call(verb::get, "/api/v1/software").json()[0]["obsidian_note_id"].is_null());
}

// The scripted model text ends up in the note, and the front matter names the model. The prompt
// must carry the official URL but neither the account identifier nor the vault URI.
TEST_F(BusinessNotes, GuideComesFromTheModelWithoutTheAccount) {
  add_model({{"text", {"## Install\n\n`brew install zed`\n"}}});
  auto tool = create("software", {{"name", "Zed"},
                                  {"account_identifier", "z***@mail.com"},
                                  {"vault_uri", "bitwarden://item/77"},
                                  {"official_url", "https://zed.dev"}});
  auto written = note("software", tool);
  ASSERT_EQ(written.status, 201u) << written.body;
  EXPECT_EQ(written.json()["generated_by_llm"], true);
  EXPECT_EQ(written.json()["model_used"], "m-guide");
  const std::string text = read_file(vault() / written.json()["rel_path"].get<std::string>());
  auto front = parse_front_matter(text).value();
  EXPECT_EQ(front["generated_by"], "llm");
  EXPECT_EQ(front["model"], "m-guide");
  EXPECT_NE(text.find("brew install zed"), std::string::npos);
  // The last request the fake provider received is taken to be the guide prompt.
  ASSERT_FALSE(provider_.requests().empty());
  const std::string prompt = provider_.requests().back().body;
  EXPECT_NE(prompt.find("https://zed.dev"), std::string::npos);
  EXPECT_EQ(prompt.find("z***@mail.com"), std::string::npos);
  EXPECT_EQ(prompt.find("bitwarden"), std::string::npos);
}

TEST_F(BusinessNotes, GuideFallsBackToTheTemplateWhenTheModelFails) {
  // A provider nobody answers for.
  const json provider = {{"name", "Gone"}, {"base_url", "http://127.0.0.1:" + std::to_string(free_port()) + "/v1"},
                         {"models", {"m-gone"}}, {"default_model", "m-gone"}, {"is_default", true},
                         {"api_key", "sk-gone-0123456789abcdef"}};
  ASSERT_EQ(engine_.call(verb::post, "/api/v1/llm/providers", provider.dump()).status, 201u);
  auto tool = create("software", {{"name", "Zed"}});
  auto written = note("software", tool);
  ASSERT_EQ(written.status, 201u) << written.body;
  EXPECT_EQ(written.json()["generated_by_llm"], false);
  EXPECT_TRUE(written.json()["model_used"].is_null());
  const std::string text = read_file(vault() / written.json()["rel_path"].get<std::string>());
  EXPECT_EQ(parse_front_matter(text).value()["generated_by"], "template");
  EXPECT_NE(text.find("## Installation"), std::string::npos) << text;
}

TEST(SoftwareDispatch, InstallIsHeldForApprovalInItsOwnFolder) {
  TempDir data;
  // XDG_DATA_HOME and HOME both point at the temporary directory, so the install folder checked
  // below lands under it.
  RunningEngine engine({},
                       {{"XDG_DATA_HOME", data.path().string()}, {"HOME", data.path().string()}});
  auto tool = engine.call(verb::post, "/api/v1/software", R"({"name": "Zed"})").json();
  const std::string url = "/api/v1/software/" + tool["id"].get<std::string>() + "/dispatch-install";
  // An unknown agent is refused with 400. codex gives a session held for approval, with a
  // software_install approval pending.
  EXPECT_EQ(engine.call(verb::post, url + "?provider=vim").status, 400u);
  auto dispatched = engine.call(verb::post, url + "?provider=codex", "", kEnglish);
  ASSERT_EQ(dispatched.status, 201u) << dispatched.body;
  const json session = dispatched.json();
  EXPECT_EQ(session["title"], "Install Zed");
  EXPECT_EQ(session["status"], "waiting_approval");
  EXPECT_EQ(session["provider"], "codex");
  EXPECT_TRUE(std::filesystem::is_directory(data.path() / "quorvell-installs" /
                                            tool["id"].get<std::string>()));
  const std::string pending = session["pending_approval"].dump();
  EXPECT_NE(pending.find("software_install"), std::string::npos) << pending;
  EXPECT_EQ(engine.call(verb::post, "/api/v1/software/nope/dispatch-install").status, 404u);
}

}  // namespace
}  // namespace quorvell::engine::testing
