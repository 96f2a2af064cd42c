// The notes vault writer: where notes go, safe names, front matter, marked blocks, registration.
#include "vault/vault_writer.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "core/sha256.hpp"
#include "core/utf8.hpp"
#include "temp_vault.hpp"
#include "test_support.hpp"
#include "vault/front_matter.hpp"
#include "vault/marked_block.hpp"
#include "vault/note_file_name.hpp"
#include "yaml_front_matter.hpp"

namespace quorvell::engine::testing {
namespace {

// One string marks both the start and the end of the engine's block in a note.
constexpr std::string_view kMarker = "<!-- quorvell:evening-review -->";

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lists paths relative to `folder`, recursively and sorted, so comparisons do not depend on
// iteration order. Folders appear as entries too. Directory links are not descended into, so a
// planted link shows up only as its own entry.
std::vector<std::string> entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    names.push_back(std::filesystem::relative(entry.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The temporary vault, with drafts of clippings.
class VaultFixture : public TempVaultTest {
 protected:
  // The stem falls back to "note" when the title leaves nothing usable. The "example.com" tag is
  // registered as "examplecom" after tag cleaning.
  NoteDraft draft(const std::string& title, const std::string& folder = "Clippings") {
    return {.folder = folder,
            .file_stem = note_file_stem(title, "note"),
            .title = title,
            .doc_type = "clipping",
            .tags = {"clipping", "example.com"}};
  }
};

TEST(NoteFileName, HostileTitlesGiveSafeNames) {
  struct Case {
    std::string title;
    std::string stem;
  };
  // Separators become spaces, and leading dots, quotes and repeated spaces go away. For example,
  // "../../etc/passwd" gives "etc passwd", and titles with nothing left, such as ".." or blanks,
  // give the fallback "note".
  const std::vector<Case> cases = {
      {"Plain title", "Plain title"},
      {"../../etc/passwd", "etc passwd"},
      {"..", "note"},
      {"   ", "note"},
      {".hidden", "hidden"},
      {"a/b\\c:d", "a b c d"},
      {"\"Quoted\" 'title'", "Quoted title"},
      {"line one\nline two\r\tend", "line one line two end"},
      {"C: the *best*? <yes>|no", "C the best yes no"},
      {"[[link]] #tag ^block", "link tag block"},
      {"中文标题：测试/一下", "中文标题：测试 一下"},
      {"trailing dots...", "trailing dots"},
      {"sep\u2028arated\u0085too", "sep arated too"},
  };
  for (const auto& c : cases) EXPECT_EQ(note_file_stem(c.title, "note"), c.stem) << c.title;

  std::string hundred_chars;
  for (int i = 0; i < 100; ++i) hundred_chars += "字";
  // A 100-character title is cut to kNoteStemCharacters, counted in characters rather than bytes.
  EXPECT_EQ(character_count(note_file_stem(hundred_chars, "note")), kNoteStemCharacters);
  std::string emoji;
  for (int i = 0; i < 90; ++i) emoji += "\U0001F600";
  // Each emoji takes four bytes in UTF-8. The stem, the largest numbered suffix tested and the
  // extension together must fit in 255 bytes, the usual limit for a file name.
  EXPECT_LE(note_file_stem(emoji, "note").size() + std::string(" (99).md").size(), 255u);

  // Number 1 leaves the stem unchanged; from 2 on, a " (n)" suffix is added.
  EXPECT_EQ(numbered_stem("Title", 1), "Title");
  EXPECT_EQ(numbered_stem("Title", 2), "Title (2)");
  const std::string full = note_file_stem(hundred_chars, "note");
  // For a stem already at the limit, the suffix takes characters from the stem so the total stays
  // at kNoteStemCharacters.
  EXPECT_EQ(character_count(numbered_stem(full, 12)), kNoteStemCharacters);
  EXPECT_TRUE(numbered_stem(full, 12).ends_with(" (12)"));
}

TEST(FrontMatter, HostileValuesParseBackToThemselves) {
  const std::vector<std::string> titles = {
      "plain",
      "colon: and # hash",
      "\"double\" and 'single' quotes",
      "back\\slash",
      "line\nbreak\r\nand\ttab",
      "---\nfake: front matter\n---",
      "null",
      "yes",
      "- starts like a list",
      "{not: a map}",
      "control \x01\x1f and del \x7f",
      "separators \u2028 \u2029 \u0085 bom \uFEFF",
      "中文：标题「引号」",
      "",
  };
  // Each title is written through front_matter and parsed back. The titles mimic YAML syntax,
  // keywords such as null and yes, control characters and line separators, and each must come back
  // unchanged both as the title and as a tag.
  for (const auto& title : titles) {
    nlohmann::ordered_json fields = {
        {"type", "clipping"}, {"title", title}, {"tags", {"a", title}}};
    const std::string note = front_matter(fields) + "\n# body\n";
    auto parsed = parse_front_matter(note);
    ASSERT_TRUE(parsed) << note;
    EXPECT_EQ((*parsed)["title"], title) << note;
    EXPECT_EQ((*parsed)["tags"], nlohmann::json({"a", title})) << note;
    EXPECT_EQ((*parsed)["type"], "clipping");
  }
  // Numbers and booleans come back as strings, null stays null, and an empty array stays an empty
  // array.
  auto plain = parse_front_matter(front_matter(
      {{"count", 3}, {"done", true}, {"gone", nullptr}, {"tags", nlohmann::json::array()}}));
  ASSERT_TRUE(plain);
  EXPECT_EQ(
      *plain,
      (nlohmann::json{
          {"count", "3"}, {"done", "true"}, {"gone", nullptr}, {"tags", nlohmann::json::array()}}));
}

TEST(FrontMatter, TagsKeepLettersDigitsDashUnderscoreSlash) {
  // Characters other than letters, digits, dash, underscore and slash are dropped, and so are
  // leading and trailing slashes, empty results and repeats, with first-seen order kept. For
  // example, "c++ & rust!" gives "crust", and the second "AI/机器学习" disappears.
  EXPECT_EQ(clean_tags({"AI/机器学习", "c++ & rust!", "#hash", "  ", "a:b", "example.com", "/lead/",
                        "AI/机器学习", "中文，标点。", "日本語_タグ-1"}),
            (std::vector<std::string>{"AI/机器学习", "crust", "hash", "ab", "examplecom", "lead",
                                      "中文标点", "日本語_タグ-1"}));
}

TEST(MarkedBlock, ReplacesOnlyTheEnginesBlock) {
  const std::string m(kMarker);
  struct Case {
    std::string note;
    std::string expected;
  };
  // An empty note gets only the block. Text without a final newline gets a blank line before the
  // block, and text ending in a blank line gets the block directly. An existing pair is replaced
  // in place with the text around it kept, and a closing marker missing its newline gets one.
  const std::vector<Case> cases = {
      {"", m + "\nNEW\n" + m + "\n"},
      {"# My day\nmine", "# My day\nmine\n\n" + m + "\nNEW\n" + m + "\n"},
      {"# My day\n\n", "# My day\n\n" + m + "\nNEW\n" + m + "\n"},
      {"top\n" + m + "\nOLD\nlines\n" + m + "\nbottom\n",
       "top\n" + m + "\nNEW\n" + m + "\nbottom\n"},
      {"top\n" + m + "\nOLD\n" + m, "top\n" + m + "\nNEW\n" + m + "\n"},
      // A removed closing marker: the user's text after the lone marker stays outside the block.
      {"top\n" + m + "\nmine after\n", "top\n" + m + "\nNEW\n" + m + "\nmine after\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(replace_marked_block(c.note, kMarker, "NEW\n"), c.expected) << c.note;
  // Applying it again changes nothing more: the block is replaced, not stacked.
  const std::string once = replace_marked_block("mine\n", kMarker, "A\n");
  EXPECT_EQ(replace_marked_block(once, kMarker, "B\n"),
            replace_marked_block("mine\n", kMarker, "B\n"));
}

// A path of only spaces counts as no vault and gets its own message in both languages. A missing
// folder, a relative path and a path that names a file are refused with 409 as well, and the
// missing folder is not created.
TEST_F(VaultFixture, NoVaultOrMissingFolderWritesNothing) {
  settings_["obsidian_vault_path"] = "  ";
  auto none = writer_->locate();
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().status, 409u);
  EXPECT_EQ(none.error().message.zh, "请先在「设置」中填写 Obsidian Vault 路径。");
  EXPECT_EQ(none.error().message.en, "Set the notes vault folder in Settings first.");

  for (const std::string& path : {(home_.path() / "absent").string(), std::string("relative/vault"),
                                  (home_.path() / "quorvell.db").string()}) {
    settings_["obsidian_vault_path"] = path;
    auto refused = writer_->locate();
    ASSERT_FALSE(refused) << path;
    EXPECT_EQ(refused.error().status, 409u);
  }
  EXPECT_FALSE(std::filesystem::exists(home_.path() / "absent"));

  settings_["obsidian_vault_path"] = vault().string();
  // Prefixes that climb out of the vault, start with a hidden segment, or contain a backslash are
  // refused; at the end the vault is empty and no event was published.
  for (const char* prefix : {"../outside", "Quorvell/../..", ".hidden", "a\\b"}) {
    settings_["obsidian_managed_prefix"] = prefix;
    auto refused = writer_->locate();
    ASSERT_FALSE(refused) << prefix;
    EXPECT_EQ(refused.error().status, 409u);
  }
  EXPECT_TRUE(entries(vault()).empty());
  EXPECT_TRUE(events_.empty());
}

TEST_F(VaultFixture, NewNotesNeverReplaceAndAreRegistered) {
  auto where = writer_->locate();
  ASSERT_TRUE(where) << where.error().message.en;
  const std::string title = "../Hostile: \"title\"\nsecond line";
  const std::string content = front_matter({{"title", title}}) + "\nbody\n";
  // The second create with the same title gets " (2)" instead of overwriting the first; each note
  // keeps its own content and id.
  auto first = writer_->create(*where, draft(title), content);
  auto second = writer_->create(*where, draft(title), "other\n");
  ASSERT_TRUE(first) << first.error().message.en;
  ASSERT_TRUE(second) << second.error().message.en;
  // The "../", quotes, colon and newline are reduced in the file name, while the front matter and
  // the row keep the title exactly.
  EXPECT_EQ(first->rel_path, "Quorvell/Clippings/Hostile title second line.md");
  EXPECT_EQ(second->rel_path, "Quorvell/Clippings/Hostile title second line (2).md");
  EXPECT_NE(first->doc_id, second->doc_id);
  EXPECT_EQ(read_text(vault() / first->rel_path), content);
  EXPECT_EQ(read_text(vault() / second->rel_path), "other\n");
  EXPECT_EQ(parse_front_matter(read_text(vault() / first->rel_path)).value()["title"], title);
  EXPECT_EQ(entries(vault()),
            (std::vector<std::string>{"Quorvell", "Quorvell/Clippings",
                                      "Quorvell/Clippings/Hostile title second line (2).md",
                                      "Quorvell/Clippings/Hostile title second line.md"}));

  auto rows = db_->query("SELECT * FROM vault_docs WHERE id = ?", {first->doc_id}).value();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["rel_path"], first->rel_path);
  EXPECT_EQ(rows[0]["title"], title);
  EXPECT_EQ(rows[0]["doc_type"], "clipping");
  // Tags are stored as JSON text and already cleaned, with "example.com" stored as "examplecom".
  EXPECT_EQ(nlohmann::json::parse(rows[0]["tags"].get<std::string>()),
            nlohmann::json({"clipping", "examplecom"}));
  EXPECT_EQ(rows[0]["sha256"], sha256_hex(content));
  // One obsidian.created is published per note; only the first is checked in full.
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0],
            (nlohmann::json{{"event", "obsidian.created"},
                            {"payload", {{"id", first->doc_id}, {"rel_path", first->rel_path}}}}));
}

TEST_F(VaultFixture, ReplacingKeepsTheUsersTextAndUpdatesTheRecord) {
  auto where = writer_->locate().value();
  std::filesystem::create_directories(vault() / "Quorvell" / "Daily");
  // The note exists beforehand, written from outside and with no row. The first replace registers
  // it and publishes created; the second keeps its id and publishes updated.
  std::ofstream(vault() / "Quorvell" / "Daily" / "2026-12-14.md") << "# My own notes\n- keep me\n";
  auto compose = [](const std::string& block) {
    return [block](const std::string& present) {
      return replace_marked_block(present, kMarker, block);
    };
  };
  auto first = writer_->replace(where, draft("2026-12-14", "Daily"), compose("review one\n"));
  ASSERT_TRUE(first) << first.error().message.en;
  auto second = writer_->replace(where, draft("2026-12-14", "Daily"), compose("review two\n"));
  ASSERT_TRUE(second) << second.error().message.en;
  EXPECT_EQ(first->doc_id, second->doc_id);
  EXPECT_EQ(second->rel_path, "Quorvell/Daily/2026-12-14.md");
  const std::string m(kMarker);
  // Only the marked block changes between the two calls; the user's lines above it are kept, with
  // one blank line before the block.
  const std::string expected = "# My own notes\n- keep me\n\n" + m + "\nreview two\n" + m + "\n";
  EXPECT_EQ(read_text(vault() / second->rel_path), expected);
  // The recorded hash matches the final bytes on disk.
  EXPECT_EQ(db_->query("SELECT sha256 FROM vault_docs").value().at(0)["sha256"],
            sha256_hex(expected));
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0]["event"], "obsidian.created");
  EXPECT_EQ(events_[1]["event"], "obsidian.updated");
  // No temporary or numbered file is left beside the note.
  EXPECT_EQ(entries(vault() / "Quorvell" / "Daily"), std::vector<std::string>{"2026-12-14.md"});
}

TEST_F(VaultFixture, UnwritablePlacesFailWithTheNotesPathAndLeaveNothing) {
  const auto outside = home_.path() / "outside";
  std::filesystem::create_directories(outside);
  std::filesystem::create_directories(vault() / "Quorvell");
  // A link planted in the vault, a file where a folder belongs, a link where the note is.
  std::filesystem::create_directory_symlink(outside, vault() / "Quorvell" / "Linked");
  std::ofstream(vault() / "Quorvell" / "Daily") << "a file, not a folder";
  std::filesystem::create_directories(vault() / "Quorvell" / "Notes");
  std::filesystem::create_symlink(outside / "target.md", vault() / "Quorvell" / "Notes" / "Day.md");
  std::ofstream(outside / "target.md") << "outside text";
  // A snapshot taken before the calls and compared at the end shows nothing was added or removed
  // in the vault. Since entries does not follow the directory link, the outside folder is checked
  // separately.
  const auto before = entries(vault());
  auto where = writer_->locate().value();

  // Writing through a folder link is refused with 409. The message names the note's path relative
  // to the vault, followed by a reason.
  auto linked = writer_->create(where, draft("Article", "Linked"), "x");
  ASSERT_FALSE(linked);
  EXPECT_EQ(linked.error().status, 409u);
  EXPECT_TRUE(linked.error().message.en.starts_with(
      "Could not write the note Quorvell/Linked/Article.md: "))
      << linked.error().message.en;
  // Daily is a file, so the folder cannot be made; the Chinese message names the path too.
  auto file_in_way =
      writer_->replace(where, draft("2026-12-14", "Daily"), [](const std::string&) { return "x"; });
  ASSERT_FALSE(file_in_way);
  EXPECT_NE(file_in_way.error().message.zh.find("Quorvell/Daily/2026-12-14.md"), std::string::npos);
  // The note itself is a link to a file outside the vault; replace refuses it, and the target
  // keeps its text.
  auto linked_note =
      writer_->replace(where, draft("Day", "Notes"), [](const std::string&) { return "x"; });
  ASSERT_FALSE(linked_note);
  EXPECT_EQ(linked_note.error().status, 409u);

  EXPECT_EQ(entries(vault()), before);
  EXPECT_EQ(entries(outside), std::vector<std::string>{"target.md"});
  EXPECT_EQ(read_text(outside / "target.md"), "outside text");
  // Nothing was registered and nothing was published.
  EXPECT_TRUE(db_->query("SELECT id FROM vault_docs").value().empty());
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace quorvell::engine::testing
