// The notes vault: the index of the managed folder (tree, documents, search, ids that last),
// saving tags and bodies without touching other bytes, and that nothing outside the managed
// folder is ever read or written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "core/sha256.hpp"
#include "event_socket.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

namespace fs = std::filesystem;
using boost::beast::http::verb;
using nlohmann::json;

// Reads in binary mode, so CRLF line ends and a byte order mark come back byte for byte, which the
// save cases compare exactly.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the parent folders first, so a test can write straight to a nested path such as
// zeta/deep/z.md. The temporary stream flushes and closes at the end of the statement.
void write_text(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Every entry below `folder`, links not followed, relative paths sorted.
std::vector<std::string> entries(const fs::path& folder) {
  // Sorting makes the list independent of directory iteration order, so whole lists can be
  // compared. Because the walk descends into subfolders, a stray file anywhere below `folder`
  // changes the result.
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The file node of `rel_path` in a tree answer, or null.
json node_of(const json& nodes, const std::string& rel_path) {
  // Searches depth first and returns the first node whose path matches, folder or file. Only
  // folders are descended into, through their children arrays.
  for (const auto& node : nodes) {
    if (node["path"] == rel_path) return node;
    if (node["is_dir"].get<bool>()) {
      json found = node_of(node["children"], rel_path);
      if (!found.is_null()) return found;
    }
  }
  return nullptr;
}

// An engine with a vault in its temporary folder, managed folder "Quorvell".
class NotesVault : public ::testing::Test {
 protected:
  // The two empty arguments and home go straight to RunningEngine, and every path the fixture uses
  // hangs off engine_.home().
  explicit NotesVault(fs::path home = {}) : engine_({}, {}, std::move(home)) {}

  void SetUp() override {
    // Makes the managed folder before the settings name it, so each test starts with a vault that
    // can be indexed.
    fs::create_directories(vault() / "Quorvell");
    use_vault(vault().string(), "Quorvell");
  }

  void use_vault(const std::string& path, const std::string& prefix) {
    auto changed = engine_.call(verb::put, "/api/v1/settings",
                                json{{"obsidian_vault_path", path}, {"obsidian_managed_prefix", prefix}}.dump());
    // An ASSERT in a helper returns only from the helper; the failure is recorded and the calling
    // test keeps running.
    ASSERT_EQ(changed.status, 200u) << changed.body;
  }

  [[nodiscard]] fs::path vault() const { return engine_.home() / "vault"; }
  [[nodiscard]] fs::path managed() const { return vault() / "Quorvell"; }

  json reindex(unsigned status = 200) {
    // Checks the status with EXPECT and still returns the parsed body, so tests that expect 409
    // can read its detail.
    auto answer = engine_.call(verb::post, "/api/v1/obsidian/reindex");
    EXPECT_EQ(answer.status, status) << answer.body;
    return answer.json();
  }

  json tree() {
    // Asks for English, which the English vault_error text checked below depends on.
    auto answer = engine_.call(verb::get, "/api/v1/obsidian/tree", "", {{"Accept-Language", "en"}});
    EXPECT_EQ(answer.status, 200u) << answer.body;
    return answer.json();
  }

  // The doc id the tree lists for `rel_path`; "" when none.
  std::string id_of(const std::string& rel_path) {
    // Gives "" for a path that is absent, a folder, or a file listed without a doc id, such as
    // big.md below.
    json node = node_of(tree()["tree"], rel_path);
    return node.is_object() && node.contains("doc_id") ? node["doc_id"].get<std::string>() : "";
  }

  HttpResult doc(const std::string& id) { return engine_.call(verb::get, "/api/v1/obsidian/docs/" + id); }

  HttpResult save(const std::string& id, const json& body) {
    return engine_.call(verb::put, "/api/v1/obsidian/docs/" + id, body.dump(), {{"Accept-Language", "en"}});
  }

  json search(const std::string& term) {
    // The term is pasted into the query unchanged, so callers pass non-ASCII terms already
    // percent-encoded.
    auto answer = engine_.call(verb::get, "/api/v1/search?q=" + term + "&scope=obsidian_docs");
    EXPECT_EQ(answer.status, 200u) << answer.body;
    return answer.json()["obsidian_docs"];
  }

  RunningEngine engine_;
};

TEST_F(NotesVault, TreeListsTheManagedNotesInOrder) {
  // Five of these files are indexed: A note, b, z, one and Two. The png and txt are not notes,
  // dot-named entries are hidden, and the file at the vault root lies outside the managed folder.
  write_text(managed() / "b.md", "# b\n");
  write_text(managed() / "A note.md", "---\ntitle: Custom title\ntype: daily\ntags: [ai, 学习]\n---\nbody\n");
  write_text(managed() / "zeta" / "deep" / "z.md", "z\n");
  write_text(managed() / "Alpha" / "one.md", "one\n");
  write_text(managed() / "Alpha" / "Two.md", "two\n");
  write_text(managed() / "Alpha" / "picture.png", "not a note");
  write_text(managed() / "empty" / "readme.txt", "no notes here");
  write_text(managed() / ".hidden" / "secret.md", "hidden folder");
  write_text(managed() / ".draft.md", "hidden file");
  // (1 << 20) + 1 is 1,048,577 bytes, one byte over 1 MiB. Like latin1.md, whose lone 0xE9 byte is
  // not valid UTF-8, this file is listed in the tree but gets no doc id.
  write_text(managed() / "big.md", std::string((1 << 20) + 1, 'x'));
  write_text(managed() / "latin1.md", "caf\xe9\n");
  write_text(vault() / "Outside managed.md", "not managed");

  // indexed counts the notes read on this scan, so the two listed but unreadable files are not in
  // it.
  EXPECT_EQ(reindex(), (json{{"indexed", 5}, {"removed", 0}}));
  json answer = tree();
  EXPECT_TRUE(answer["vault_configured"].get<bool>());
  EXPECT_EQ(answer["total_docs"], 5);
  EXPECT_FALSE(answer.contains("vault_error"));
  std::vector<std::string> top;
  for (const auto& node : answer["tree"]) top.push_back(node["name"]);
  // Folders come before files, and names sort without regard to case. empty holds no note and is
  // left out, and .hidden is not listed.
  EXPECT_EQ(top, (std::vector<std::string>{"Alpha", "zeta", "A note.md", "b.md", "big.md", "latin1.md"}));
  const json& alpha = answer["tree"][0];
  EXPECT_EQ(alpha["path"], "Quorvell/Alpha");
  EXPECT_EQ(alpha["doc_count"], 2);
  // one.md before Two.md shows the case-blind order; by byte value, T (0x54) would come before o
  // (0x6F).
  EXPECT_EQ(alpha["children"][0]["name"], "one.md");
  EXPECT_EQ(alpha["children"][1]["name"], "Two.md");
  // zeta holds only deep, whose path is given in full from the vault root. doc_count counts notes
  // at any depth, so zeta reports 1.
  EXPECT_EQ(answer["tree"][1]["children"][0]["path"], "Quorvell/zeta/deep");
  EXPECT_EQ(answer["tree"][1]["doc_count"], 1);
  // Both nodes are present in the tree; only the doc id is missing.
  EXPECT_FALSE(node_of(answer["tree"], "Quorvell/big.md").contains("doc_id"));
  EXPECT_FALSE(node_of(answer["tree"], "Quorvell/latin1.md").contains("doc_id"));

  // Front matter supplies title, doc_type and tags, and the body leaves it out. content_sha256
  // hashes every byte of the file, front matter included.
  auto custom = doc(id_of("Quorvell/A note.md"));
  ASSERT_EQ(custom.status, 200u) << custom.body;
  const std::string note = read_text(managed() / "A note.md");
  EXPECT_EQ(custom.json(), (json{{"id", id_of("Quorvell/A note.md")},
                                 {"title", "Custom title"},
                                 {"rel_path", "Quorvell/A note.md"},
                                 {"doc_type", "daily"},
                                 {"tags", {"ai", "学习"}},
                                 {"body", "body\n"},
                                 {"content_sha256", sha256_hex(note)}}));
  // With no front matter, doc_type falls back to note and tags to an empty array, and the body
  // keeps its heading line.
  auto plain = doc(id_of("Quorvell/b.md")).json();
  EXPECT_EQ(plain["title"], "b");
  EXPECT_EQ(plain["doc_type"], "note");
  EXPECT_EQ(plain["tags"], json::array());
  EXPECT_EQ(plain["body"], "# b\n");
  EXPECT_EQ(doc("no-such-id").status, 404u);
}

TEST_F(NotesVault, SearchFindsNotesByShortChineseAndLongerTerms) {
  // The Chinese notes have no spaces, so a term must be matched inside a run of characters.
  write_text(managed() / "cn.md", "今天学习了机器学习的基础知识。\n");
  write_text(managed() / "en.md", "---\ntitle: Garden plans\n---\nTomatoes and basil in spring.\n");
  write_text(managed() / "other.md", "无关的内容\n");
  reindex();
  const std::string cn = id_of("Quorvell/cn.md");
  const std::string en = id_of("Quorvell/en.md");
  struct Case {
    std::string term;
    std::vector<std::string> ids;
  };
  // Each term lists the ids it must find. other.md matches none of them, and the last term occurs
  // in no note.
  const std::vector<Case> cases = {
      {"%E5%AD%A6%E4%B9%A0", {cn}},                          // 学习
      {"%E6%9C%BA%E5%99%A8%E5%AD%A6%E4%B9%A0", {cn}},        // 机器学习
      {"basil", {en}},
      {"Garden", {en}},
      {"%E6%B2%A1%E6%9C%89", {}},                            // 没有
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    for (const auto& hit : search(c.term)) found.push_back(hit["id"]);
    EXPECT_EQ(found, c.ids) << c.term;
  }
  // Hits carry the title from the front matter, not the file name.
  EXPECT_EQ(search("basil")[0]["title"], "Garden plans");
}

TEST_F(NotesVault, IdsSurviveReindexRenamesMovesAndEdits) {
  write_text(managed() / "first.md", "first note\n");
  write_text(managed() / "second.md", "second note\n");
  write_text(managed() / "gone.md", "to be deleted\n");
  reindex();
  const std::string first = id_of("Quorvell/first.md");
  const std::string second = id_of("Quorvell/second.md");
  ASSERT_FALSE(first.empty());
  // A second scan with nothing changed still reports all 3 as indexed, because the count covers
  // every note read, not only changed ones.
  EXPECT_EQ(reindex(), (json{{"indexed", 3}, {"removed", 0}}));
  EXPECT_EQ(id_of("Quorvell/first.md"), first);

  // first.md moves and is renamed with its text unchanged, second.md is edited in place, and
  // gone.md is deleted.
  fs::create_directories(managed() / "moved");
  fs::rename(managed() / "first.md", managed() / "moved" / "renamed.md");
  write_text(managed() / "second.md", "second note, edited\n");
  fs::remove(managed() / "gone.md");
  // The watcher may have seen these first; what counts is what the index holds after.
  EXPECT_EQ(reindex()["indexed"], 2);
  EXPECT_EQ(tree()["total_docs"], 2);
  // The moved note keeps its id at its new path, and the edited note keeps its id at the same
  // path.
  EXPECT_EQ(id_of("Quorvell/moved/renamed.md"), first);
  EXPECT_EQ(id_of("Quorvell/second.md"), second);
  EXPECT_EQ(doc(second).json()["body"], "second note, edited\n");
  // The edited text is found by search, and the deleted note's word no longer is.
  EXPECT_TRUE(search("edited").size() == 1);
  EXPECT_TRUE(search("deleted").empty());
}

TEST_F(NotesVault, AMissingOrUnsetVaultKeepsTheIndex) {
  write_text(managed() / "kept.md", "kept\n");
  reindex();
  const std::string kept = id_of("Quorvell/kept.md");

  // Moving the managed folder away makes it missing while the vault folder itself stays.
  fs::rename(managed(), vault() / "Away");
  // The refusal leaves the index as it was, as the tree answer below shows.
  EXPECT_EQ(reindex(409)["detail"], "Obsidian Vault 的受管目录不存在或不可用，索引保持不变。");
  json unavailable = tree();
  EXPECT_TRUE(unavailable["vault_configured"].get<bool>());
  EXPECT_EQ(unavailable["vault_error"],
            "The managed folder of the notes vault is missing or unusable; the index is kept.");
  // The index still lists the note and its id, but reading it gives 404 because its file cannot be
  // reached.
  EXPECT_EQ(unavailable["total_docs"], 1);
  EXPECT_EQ(node_of(unavailable["tree"], "Quorvell/kept.md")["doc_id"], kept);
  EXPECT_EQ(doc(kept).status, 404u);
  fs::rename(vault() / "Away", managed());
  // Moving the folder back gives the same note with the same id and nothing removed.
  EXPECT_EQ(reindex(), (json{{"indexed", 1}, {"removed", 0}}));
  EXPECT_EQ(id_of("Quorvell/kept.md"), kept);

  // A vault path that does not exist is refused with 409 as well.
  use_vault((engine_.home() / "no-such-folder").string(), "Quorvell");
  reindex(409);
  EXPECT_TRUE(tree().contains("vault_error"));
  // An empty vault path means no vault is configured: reindex is refused, and the tree is empty
  // and carries no vault_error.
  use_vault("", "Quorvell");
  EXPECT_EQ(reindex(409)["detail"], "请先在「设置」中填写 Obsidian Vault 路径。");
  EXPECT_EQ(tree(), (json{{"vault_configured", false}, {"total_docs", 0}, {"tree", json::array()}}));
  // Pointing back at the vault shows the old id without a reindex, so clearing the path did not
  // clear the index.
  use_vault(vault().string(), "Quorvell");
  EXPECT_EQ(id_of("Quorvell/kept.md"), kept);
}

// An edit made by another program reaches the tree, the search and the health answer unaided.
TEST_F(NotesVault, OutsideEditsArriveUnaided) {
  // The socket is opened first, so change events raised after the write are not missed.
  EventSocket events(engine_.port(), "/api/v1/ws?token=" + engine_.token());
  auto health = [this] { return engine_.call(verb::get, "/api/v1/health").json(); };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits up to 10 seconds for health to report the watcher active. Each events.next call acts as
  // a 100 ms sleep and also drains pending events.
  while (!health()["obsidian_watcher_active"].get<bool>() && std::chrono::steady_clock::now() < deadline) {
    (void)events.next(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(health()["obsidian_watcher_active"].get<bool>());

  write_text(managed() / "Inbox" / "outside.md", "---\ntitle: Written elsewhere\n---\n外部编辑的笔记\n");
  std::optional<json> changed;
  // Reads events until a change event arrives and skips other kinds. If 10 seconds pass with no
  // message, the ASSERT fails the test.
  while (!changed) {
    auto [message, ec] = events.next(std::chrono::seconds(10));
    ASSERT_TRUE(message) << ec.message();
    json event = json::parse(*message);
    if (event["event"] == "obsidian.changed") changed = event;
  }
  // The payload names the new note by its path from the vault root, managed prefix included.
  EXPECT_EQ((*changed)["payload"]["paths"], json({"Quorvell/Inbox/outside.md"}));
  const std::string id = id_of("Quorvell/Inbox/outside.md");
  ASSERT_FALSE(id.empty());
  // Tree, search and doc must all reflect the note without any reindex call.
  EXPECT_EQ(search("%E5%A4%96%E9%83%A8")[0]["id"], id);  // 外部
  EXPECT_EQ(doc(id).json()["title"], "Written elsewhere");
  const auto agreed = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Health and tree may catch up at different moments, so the test waits up to 10 seconds for
  // their counts to agree before checking that both are 1.
  while (health()["obsidian_doc_count"] != tree()["total_docs"] && std::chrono::steady_clock::now() < agreed) {
    (void)events.next(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(health()["obsidian_doc_count"], 1);
  EXPECT_EQ(tree()["total_docs"], 1);
}

// A new managed folder is made and indexed in the background.
TEST_F(NotesVault, ANewManagedFolderIsMadeAndIndexed) {
  // The note exists before the prefix points at its folder, so the background indexing has to pick
  // it up.
  write_text(vault() / "Notes" / "Sub" / "there.md", "already there\n");
  EventSocket events(engine_.port(), "/api/v1/ws?token=" + engine_.token());
  use_vault(vault().string(), "Notes/Sub");
  std::optional<json> reindexed;
  // Waits for a reindexed event whose paths list exactly this note, skipping an earlier one from
  // the first vault.
  while (!reindexed) {
    auto [message, ec] = events.next(std::chrono::seconds(10));
    ASSERT_TRUE(message) << ec.message();
    json event = json::parse(*message);
    // The first vault's own announcement may come before.
    if (event["event"] == "obsidian.reindexed" && event["payload"]["paths"] == json({"Notes/Sub/there.md"}))
      reindexed = event;
  }
  EXPECT_FALSE(id_of("Notes/Sub/there.md").empty());
  // Made/Here does not exist yet, so the test polls for up to 10 seconds for the engine to create
  // it.
  use_vault(vault().string(), "Made/Here");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::is_directory(vault() / "Made" / "Here") && std::chrono::steady_clock::now() < deadline) {
    (void)events.next(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(fs::is_directory(vault() / "Made" / "Here"));
}

TEST_F(NotesVault, NotesWrittenByTheEngineKeepTheirIds) {
  // With the flag for writing a note set, the evening brief writes one and answers with its id.
  auto clipped = engine_.call(verb::post, "/api/v1/brief/evening",
                              json{{"biggest_win", "win"},
                                   {"key_lesson_or_blocker", ""},
                                   {"tomorrow_top_priority", "next"},
                                   {"extra_notes", ""},
                                   {"write_to_obsidian", true}}
                                  .dump());
  ASSERT_EQ(clipped.status, 200u) << clipped.body;
  const std::string id = clipped.json()["obsidian_note_id"];
  // A full scan after the engine's own write must not give the note a new id.
  reindex();
  auto written = doc(id);
  ASSERT_EQ(written.status, 200u) << written.body;
  // The note lands in the Daily folder inside the managed folder, and the tree lists it under the
  // same id.
  EXPECT_TRUE(written.json()["rel_path"].get<std::string>().starts_with("Quorvell/Daily/"));
  EXPECT_EQ(id_of(written.json()["rel_path"]), id);
}

// A save replaces only the tags' lines of the front matter and, when sent, the body; every other
// byte stays, in the note's own line ends and with its byte order mark.
TEST_F(NotesVault, SavesKeepEveryOtherByte) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string name;
    std::string before;
    json save;
    unsigned status;
    std::string after;  // "" for unchanged
  };
  // "b c" is quoted for its space, and "true" is quoted so it stays text rather than a YAML
  // boolean. A flow list is rewritten in flow form, and a missing tags key is added as the last
  // front matter line. Malformed front matter counts as having no tags, so sending [] changes
  // nothing there and is accepted, while new tags get 422. An unclosed block is body text, so
  // replacing the body removes it.
  const std::vector<Case> cases = {
      {"no front matter", "# Title\nbody\n", {{"tags", {"a", "b c"}}}, 200,
       "---\ntags:\n  - a\n  - \"b c\"\n---\n# Title\nbody\n"},
      {"block list among other keys",
       "---\ntitle: T # comment\ntags:\n  - old\n  - x\nother: {a: 1}\n---\nbody", {{"tags", {"new"}}}, 200,
       "---\ntitle: T # comment\ntags:\n  - new\nother: {a: 1}\n---\nbody"},
      {"list items at the key's indent", "---\ntags:\n- a\n- b\ndate: 2026-12-14\n---\n", {{"tags", {"c"}}}, 200,
       "---\ntags:\n  - c\ndate: 2026-12-14\n---\n"},
      {"flow list", "---\ntags: [a, b]\n---\nx\n", {{"tags", json::array()}}, 200, "---\ntags: []\n---\nx\n"},
      {"same tags leave the flow list", "---\ntags: [a, '#b']\n---\nx\n", {{"tags", {"a", "#b"}}}, 200, ""},
      {"text of words", "---\ntags: one two\nkeep: yes\n---\n", {{"tags", {"one", "true"}}}, 200,
       "---\ntags:\n  - one\n  - \"true\"\nkeep: yes\n---\n"},
      {"no tags key", "---\ntitle: Plan\n---\nbody\n", {{"tags", {"计划"}}}, 200,
       "---\ntitle: Plan\ntags:\n  - 计划\n---\nbody\n"},
      {"CRLF and byte order mark", bom + "---\r\ntitle: x\r\n---\r\nold\r\nbody\r\n",
       {{"tags", {"t"}}, {"body", "new\nbody\n"}}, 200,
       bom + "---\r\ntitle: x\r\ntags:\r\n  - t\r\n---\r\nnew\r\nbody\r\n"},
      {"malformed front matter keeps it when the tags stay", "---\ntitle: [unclosed\n---\nold\n",
       {{"tags", json::array()}, {"body", "new\n"}}, 200, "---\ntitle: [unclosed\n---\nnew\n"},
      {"malformed front matter refuses new tags", "---\ntitle: [unclosed\n---\nold\n",
       {{"tags", {"a"}}, {"body", "new\n"}}, 422, ""},
      {"a list as front matter refuses new tags", "---\n- a\n- b\n---\nold\n", {{"tags", {"a"}}}, 422, ""},
      {"unclosed front matter refuses new tags", "---\ntitle: x\nbody\n", {{"tags", {"a"}}}, 422, ""},
      {"unclosed front matter is body", "---\ntitle: x\nbody\n", {{"tags", json::array()}, {"body", "plain\n"}},
       200, "plain\n"},
  };
  // Each case goes to its own numbered file, so one scan indexes them all.
  for (std::size_t i = 0; i < cases.size(); ++i) write_text(managed() / (std::to_string(i) + ".md"), cases[i].before);
  reindex();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    const fs::path file = managed() / (std::to_string(i) + ".md");
    const std::string id = id_of("Quorvell/" + std::to_string(i) + ".md");
    auto saved = save(id, c.save);
    EXPECT_EQ(saved.status, c.status) << c.name << ": " << saved.body;
    // For refused saves and unchanged cases, the file must still hold its original bytes.
    EXPECT_EQ(read_text(file), c.after.empty() ? c.before : c.after) << c.name;
    // A refused save has no doc answer to compare.
    if (c.status != 200) continue;
    // content_sha256 must be the hash of the bytes now on disk, and the save answer must equal a
    // fresh read of the doc.
    EXPECT_EQ(saved.json()["content_sha256"], sha256_hex(read_text(file))) << c.name;
    EXPECT_EQ(saved.json(), doc(id).json()) << c.name;
  }
  // entries walks subfolders too, so any file left behind by a save would raise the count.
  EXPECT_EQ(entries(managed()).size(), cases.size()) << "no temporary file is left";
}

TEST_F(NotesVault, SavesRefuseStaleBodiesAndBadInput) {
  write_text(managed() / "note.md", "---\ntags: [a]\n---\nfirst\n");
  // The note gets owner read and write only, and the save below must keep exactly this mode.
  fs::permissions(managed() / "note.md", fs::perms::owner_read | fs::perms::owner_write);
  reindex();
  const std::string id = id_of("Quorvell/note.md");
  // The hash from opening the note is sent as base_sha256, naming the version the edit starts
  // from.
  const std::string opened = doc(id).json()["content_sha256"];
  // The socket is opened before the save, so the update event is not missed.
  EventSocket events(engine_.port(), "/api/v1/ws?token=" + engine_.token());

  auto saved = save(id, {{"tags", {"a", "b"}}, {"body", "second\n"}, {"base_sha256", opened}});
  ASSERT_EQ(saved.status, 200u) << saved.body;
  EXPECT_EQ(saved.json()["body"], "second\n");
  EXPECT_EQ(saved.json()["tags"], json({"a", "b"}));
  EXPECT_EQ(fs::status(managed() / "note.md").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // Waits up to 5 seconds for an event about this id.
  auto event = events.event_about(id, std::chrono::seconds(5));
  ASSERT_TRUE(event);
  EXPECT_EQ((*event)["event"], "obsidian.updated");
  EXPECT_EQ(search("second")[0]["id"], id);
  // The search index holds the new body and has dropped the old text.
  EXPECT_TRUE(search("first").empty());

  // Saved elsewhere meanwhile: a body based on the old text is refused, tags alone still go.
  const std::string current = read_text(managed() / "note.md");
  // The file changed after the opened hash was taken, so a body based on that hash gets 409 and
  // the file keeps every byte.
  auto stale = save(id, {{"tags", {"a"}}, {"body", "third\n"}, {"base_sha256", opened}});
  EXPECT_EQ(stale.status, 409u) << stale.body;
  EXPECT_EQ(read_text(managed() / "note.md"), current);
  // A save of tags alone, without base_sha256, is accepted despite the change.
  EXPECT_EQ(save(id, {{"tags", {"c"}}}).status, 200u);

  const std::string before = read_text(managed() / "note.md");
  // 51 tags, t0 to t50. Together with the 101-character tag and the two-line tag below, they probe
  // the limits on tag count, length and shape.
  std::vector<std::string> many(51, "t");
  for (std::size_t i = 0; i < many.size(); ++i) many[i] += std::to_string(i);
  struct Bad {
    json body;
    unsigned status;
  };
  // Tags are required and must be an array of strings, and the body must be a string. A body one
  // byte over 1 MiB gets 413 rather than 400.
  const std::vector<Bad> bad = {
      {{{"body", "no tags"}}, 400},
      {{{"tags", "a, b"}}, 400},
      {{{"tags", {1, 2}}}, 400},
      {{{"tags", many}}, 400},
      {{{"tags", {std::string(101, 'x')}}}, 400},
      {{{"tags", {"two\nlines"}}}, 400},
      {{{"tags", {"a"}}, {"body", 5}}, 400},
      {{{"tags", {"a"}}, {"body", std::string((1 << 20) + 1, 'x')}}, 413},
  };
  for (const auto& b : bad) {
    auto refused = save(id, b.body);
    // The dump is cut to 80 characters so the oversized body does not flood the failure message.
    EXPECT_EQ(refused.status, b.status) << b.body.dump().substr(0, 80) << refused.body;
  }
  // An unknown id gives 404 even with a valid body.
  EXPECT_EQ(save("unknown", {{"tags", {"a"}}}).status, 404u);
  // The refused saves left no trace: the file keeps the same bytes, and note.md is still the only
  // entry.
  EXPECT_EQ(read_text(managed() / "note.md"), before);
  EXPECT_EQ(entries(managed()), std::vector<std::string>{"note.md"});
}

TEST(NotesVaultRestart, IdsSurviveARestart) {
  // Both engines use the same home under the TempDir, so the second reads what the first stored.
  TempDir home;
  const fs::path vault = home.path() / "vault";
  write_text(vault / "Quorvell" / "note.md", "a note\n");
  std::string id;
  {
    RunningEngine engine({}, {}, home.path() / "engine");
    // Only the vault path is set; the note path read below shows that the default managed prefix
    // is Quorvell.
    ASSERT_EQ(engine.call(verb::put, "/api/v1/settings", json{{"obsidian_vault_path", vault.string()}}.dump()).status,
              200u);
    ASSERT_EQ(engine.call(verb::post, "/api/v1/obsidian/reindex").status, 200u);
    // Leaving this block stops the first engine.
    id = node_of(engine.call(verb::get, "/api/v1/obsidian/tree").json()["tree"], "Quorvell/note.md")["doc_id"];
  }
  RunningEngine again({}, {}, home.path() / "engine");
  // The restarted engine reports nothing removed and serves the same id with the same body.
  EXPECT_EQ(again.call(verb::post, "/api/v1/obsidian/reindex").json(), (json{{"indexed", 1}, {"removed", 0}}));
  EXPECT_EQ(again.call(verb::get, "/api/v1/obsidian/docs/" + id).json()["body"], "a note\n");
}

// Links and swapped folders never lead a read, a write or the index outside the managed folder.
TEST_F(NotesVault, NothingOutsideTheManagedFolderIsReadOrWritten) {
  // outside sits beside the vault under the engine's home, not inside the vault.
  const fs::path outside = engine_.home() / "outside";
  write_text(outside / "secret.md", "SECRET outside text\n");
  write_text(managed() / "real.md", "real note\n");
  write_text(managed() / "folder" / "inner.md", "inner note\n");
  // One link points to a file and one to a folder, both outside. Neither may be indexed, so only
  // real.md and inner.md are counted.
  fs::create_symlink(outside / "secret.md", managed() / "linked file.md");
  fs::create_directory_symlink(outside, managed() / "linked folder");
  reindex();
  EXPECT_EQ(tree()["total_docs"], 2);
  EXPECT_TRUE(node_of(tree()["tree"], "Quorvell/linked file.md").is_null());
  EXPECT_TRUE(node_of(tree()["tree"], "Quorvell/linked folder/secret.md").is_null());
  EXPECT_TRUE(search("SECRET").empty());

  // The folder of an indexed note swapped for a link to the outside after the scan.
  const std::string inner = id_of("Quorvell/folder/inner.md");
  write_text(outside / "inner.md", "outside inner\n");
  // The real folder moves out of the vault so the link can take its path, and outside now holds an
  // inner.md at the name the index expects.
  fs::rename(managed() / "folder", engine_.home() / "folder-away");
  fs::create_directory_symlink(outside, managed() / "folder");
  // Reading and saving through the swapped folder both give 404 instead of reaching
  // outside/inner.md.
  EXPECT_EQ(doc(inner).status, 404u);
  EXPECT_EQ(save(inner, {{"tags", {"x"}}, {"body", "overwritten"}}).status, 404u);
  // The managed folder itself swapped for a link.
  const std::string real = id_of("Quorvell/real.md");
  // The managed folder itself is now a link to outside.
  fs::rename(managed(), vault() / "Quorvell-away");
  fs::create_directory_symlink(outside, managed());
  EXPECT_EQ(doc(real).status, 404u);
  EXPECT_EQ(save(real, {{"tags", {"x"}}}).status, 404u);
  // Reindex treats the linked managed folder as unusable and refuses it just as it refuses a
  // missing one.
  EXPECT_EQ(reindex(409)["detail"], "Obsidian Vault 的受管目录不存在或不可用，索引保持不变。");
  // outside still holds exactly its two files, each with its original text.
  EXPECT_EQ(entries(outside), (std::vector<std::string>{"inner.md", "secret.md"}));
  EXPECT_EQ(read_text(outside / "secret.md"), "SECRET outside text\n");
  EXPECT_EQ(read_text(outside / "inner.md"), "outside inner\n");

  // A prefix that climbs out of the vault is refused by the settings, or else before anything
  // is read.
  auto climbing = engine_.call(verb::put, "/api/v1/settings", json{{"obsidian_managed_prefix", "../outside"}}.dump());
  // Either outcome passes. What the test checks is that a climbing prefix is never used to index.
  if (climbing.status == 200u) {
    EXPECT_EQ(reindex(409)["detail"], "设置中的受管目录前缀无效，请检查。");
    EXPECT_TRUE(tree().contains("vault_error"));
  } else {
    EXPECT_EQ(climbing.status, 400u);
  }
}

}  // namespace
}  // namespace quorvell::engine::testing
