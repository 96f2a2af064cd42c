/*
 * Checks that desktop settings are parsed leniently, that the active base URL falls back to the
 * local engine, and that saving writes owner-only JSON. The parsing rules are tested by calling
 * parse_desktop_config directly on text. The file tests use the SupervisorTest fixture, whose env_
 * places the engine home inside a temporary tree, and round-trip through save_desktop_config and
 * load_desktop_config. A failed save reports the system error text through the returned result's
 * error(), while a failed load falls back to a default DesktopConfig.
 */
#include "daemon_health/desktop_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "daemon_health/engine_home.h"
#include "supervisor_fixture.h"

namespace quorvell::daemon_health {
namespace {

using testing::read_text;
using testing::write_text;

// Each row pairs raw text with the expected result, and a rejected document must equal the default
// `local` as a whole, never a partial read. Duplicate known keys reject the document, but repeated
// unknown keys do not. Arrays must hold at most three strings. A mode other than exactly "remote"
// becomes "local" but keeps the trimmed URL and token.
TEST(DesktopConfigTest, ParsesTolerantly) {
  const DesktopConfig local;
  const struct {
    const char* name;
    std::string text;
    // Aggregate order is mode, remote_url, remote_token and then the quick-capture shortcut. A
    // blank shortcut rejects the document, and the saved-file test shows "<Alt>space" filling the
    // default.
    DesktopConfig loaded;
  } cases[] = {
      {"full remote",
       R"({"mode":"remote","remote_url":"https://a.example/","remote_token":"t"})",
       {"remote", "https://a.example", "t"}},
      {"missing keys", R"({"mode":"remote"})", {"remote", "", ""}},
      {"empty object", "{}", local},
      {"extra keys, even repeated",
       R"({"x":1,"x":{"y":[1]},"mode":"remote","remote_url":"u"})",
       {"remote", "u", ""}},
      {"array form",
       R"(["remote","https://b.example//","tok"])",
       {"remote", "https://b.example", "tok"}},
      {"short array", R"(["remote"])", {"remote", "", ""}},
      {"long array", R"(["remote","u","t","x"])", local},
      {"array of non-strings", R"(["remote",1])", local},
      {"mode twice", R"({"mode":"remote","mode":"remote","remote_url":"u"})", local},
      {"url twice", R"({"remote_url":"a","remote_url":"b"})", local},
      {"number as mode", R"({"mode":1,"remote_url":"u"})", local},
      {"null as token", R"({"mode":"remote","remote_token":null})", local},
      {"trailing text", R"({"mode":"remote"} x)", local},
      {"surrounding white space", " \n{\"mode\":\"remote\"}\n\t ", {"remote", "", ""}},
      {"not json", "mode=remote", local},
      {"empty file", "", local},
      {"a bare string", R"("remote")", local},
      {"invalid UTF-8", "{\"mode\":\"remote\",\"remote_token\":\"\xFF\"}", local},
      {"capital mode keeps URL and token, trimmed",
       R"({"mode":"REMOTE","remote_url":"  https://c.example/// ","remote_token":" k "})",
       {"local", "https://c.example", "k"}},
      {"mode not trimmed", R"({"mode":" remote"})", local},
      {"URL of slashes only", R"({"mode":"remote","remote_url":"///"})", {"remote", "", ""}},
      {"quick-capture key kept as written",
       R"({"quick_capture_shortcut":" <Ctrl>k "})",
       {"local", "", "", " <Ctrl>k "}},
      {"blank quick-capture key", R"({"quick_capture_shortcut":"  "})", local},
      {"quick-capture key twice",
       R"({"quick_capture_shortcut":"a","quick_capture_shortcut":"b"})",
       local},
      {"number as quick-capture key", R"({"quick_capture_shortcut":1})", local},
  };
  // Streaming the case name makes a failing row identify itself.
  for (const auto& c : cases) EXPECT_EQ(parse_desktop_config(c.text), c.loaded) << c.name;
}

TEST(DesktopConfigTest, ActiveBaseUrlFallsBackToTheLocalEngine) {
  SupervisorEnv env;
  env.local_port = 18790;
  const struct {
    DesktopConfig config;
    std::string url;
  } cases[] = {
      {{"remote", "https://r.example", "t"}, "https://r.example"},
      {{"remote", " https://r.example/// ", ""}, "https://r.example"},
      {{"remote", "///", ""}, ""},
      {{"remote", " \u3000", ""}, "http://127.0.0.1:18790"},
      {{"local", "https://r.example", ""}, "http://127.0.0.1:18790"},
      {{"Remote", "https://r.example", ""}, "http://127.0.0.1:18790"},
  };
  for (const auto& c : cases) EXPECT_EQ(active_base_url(env, c.config), c.url) << c.config.mode;
}

class DesktopConfigFileTest : public testing::SupervisorTest {
 protected:
  std::filesystem::path file() const { return engine_home() / "desktop_config.json"; }
};

// Starting without an engine home proves that saving creates it. The expected text uses two-space
// indentation and a fixed key order, writes non-ASCII as is, escapes only the quote, fills in the
// default shortcut and has no final newline.
TEST_F(DesktopConfigFileTest, SavesPrettyOwnerOnlyJsonWithoutFinalNewline) {
  ASSERT_FALSE(std::filesystem::exists(engine_home()));
  ASSERT_TRUE(save_desktop_config(env_, {"remote", "https://q.example", "密\"钥"}));
  EXPECT_EQ(read_text(file()),
            "{\n"
            "  \"mode\": \"remote\",\n"
            "  \"remote_url\": \"https://q.example\",\n"
            "  \"remote_token\": \"密\\\"钥\",\n"
            "  \"quick_capture_shortcut\": \"<Alt>space\"\n"
            "}");
  EXPECT_EQ(load_desktop_config(env_), (DesktopConfig{"remote", "https://q.example", "密\"钥"}));

  // A file that was readable by others becomes owner-only on the next save.
  ::chmod(file().c_str(), 0644);
  ASSERT_TRUE(save_desktop_config(env_, DesktopConfig{}));
  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  // Masking with 0777 drops the file-type bits, so only permission bits are compared, and they
  // must be 0600 although the file was 0644 before.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(read_text(file()),
            "{\n  \"mode\": \"local\",\n  \"remote_url\": \"\",\n  \"remote_token\": \"\",\n"
            "  \"quick_capture_shortcut\": \"<Alt>space\"\n}");
}

TEST_F(DesktopConfigFileTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
  // A directory at the target path makes the save fail with the system's "Is a directory" text.
  std::filesystem::create_directories(file());  // a directory where the file belongs
  const auto saved = save_desktop_config(env_, {"remote", "u", "t"});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(file()));
  // A count of exactly one entry, the blocking directory, shows that no temporary file was left in
  // the home.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(engine_home()), {}), 1);
  EXPECT_EQ(load_desktop_config(env_), DesktopConfig{});
}

TEST_F(DesktopConfigFileTest, SaveReportsAHomeThatCannotBeCreated) {
  // Making the home path a regular file means the directory cannot be created, so the error is
  // "Not a directory". This also shows that the fixture home resolves to root_/home/.quorvell.
  write_text(root_.path() / "home" / ".quorvell", "a file, not a directory");
  const auto saved = save_desktop_config(env_, DesktopConfig{});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Not a directory");
}

// Both a missing file and a directory at the path load as the default without any error.
TEST_F(DesktopConfigFileTest, LoadsTheDefaultWhenTheFileIsMissingOrUnreadable) {
  EXPECT_EQ(load_desktop_config(env_), DesktopConfig{});
  std::filesystem::create_directories(file());
  EXPECT_EQ(load_desktop_config(env_), DesktopConfig{});
}

}  // namespace
}  // namespace quorvell::daemon_health
