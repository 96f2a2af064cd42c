// Building blocks: configuration, URL decoding, languages, record ids, the token file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "core/config.hpp"
#include "core/localized.hpp"
#include "core/record_id.hpp"
#include "core/token.hpp"
#include "test_support.hpp"
#include "web/url.hpp"

namespace quorvell::engine::testing {
namespace {

// Builds an environment lookup from a fixed map, so configuration parsing is tested without
// touching the process environment. The lambda holds its own copy of the map, and any name not in
// it reads as unset.
EnvironmentLookup environment(std::map<std::string, std::string> variables) {
  return [variables](const std::string& name) -> std::optional<std::string> {
    auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(Config, ReadsTheEnvironmentWithDefaults) {
  TempDir exe_dir;
  // With only HOME set, home defaults to .quorvell under it, host to loopback, and port to 18790.
  auto defaults = config_from_environment(environment({{"HOME", "/home/me"}}), exe_dir.path());
  ASSERT_TRUE(defaults) << defaults.error();
  EXPECT_EQ(defaults->home, "/home/me/.quorvell");
  EXPECT_EQ(defaults->host, "127.0.0.1");
  EXPECT_EQ(defaults->port, 18790);

  // Placing web-dist with an index.html in the executable's directory makes the next call pick it
  // up as web_dist.
  std::filesystem::create_directories(exe_dir.path() / "web-dist");
  std::ofstream(exe_dir.path() / "web-dist" / "index.html") << "x";
  auto given = config_from_environment(
      environment({{"HOME", "/home/me"}, {"QUORVELL_HOME", "/data/q"}, {"QUORVELL_HOST", "0.0.0.0"},
                   {"QUORVELL_PORT", "0"}}),
      exe_dir.path());
  ASSERT_TRUE(given);
  EXPECT_EQ(given->home, "/data/q");
  EXPECT_EQ(given->host, "0.0.0.0");
  // Port 0 passes validation and is kept as 0.
  EXPECT_EQ(given->port, 0);
  EXPECT_EQ(given->web_dist, exe_dir.path() / "web-dist") << "the page shipped beside the program";

  auto explicit_dist = config_from_environment(
      environment({{"HOME", "/h"}, {"QUORVELL_WEB_DIST_DIR", "/srv/page"}}), exe_dir.path());
  // An explicit web-dist path is taken as given, even though nothing exists there.
  EXPECT_EQ(explicit_dist->web_dist, "/srv/page");
}

TEST(Config, RefusesBadPortsAndAMissingHome) {
  // The rejected cases are a non-digit, one above 65535, a negative, a leading space, and a value
  // beyond a 32-bit int. Each gives the same message with the value quoted.
  for (const std::string port : {"18x", "65536", "-1", " 80", "99999999999"}) {
    auto result = config_from_environment(environment({{"HOME", "/h"}, {"QUORVELL_PORT", port}}), "/nonexistent");
    ASSERT_FALSE(result) << port;
    EXPECT_EQ(result.error(), "QUORVELL_PORT '" + port + "' is not a port number");
  }
  // With neither HOME nor QUORVELL_HOME set there is no home to derive, so configuration fails.
  EXPECT_FALSE(config_from_environment(environment({}), "/nonexistent"));
}

TEST(Url, PercentDecoding) {
  struct Case {
    std::string in;
    std::optional<std::string> path;
  };
  // nullopt marks targets that parse_target must refuse: bad hex, a truncated or lone percent, and
  // an encoded NUL. In the path, '+' stays literal, and %2e%2E decodes case-insensitively to ".."
  // without being resolved away.
  const std::vector<Case> cases = {
      {"/a%20b", "/a b"},     {"/%2e%2E/x", "/../x"}, {"/a+b", "/a+b"}, {"/%E4%BC%9A", "/会"},
      {"/%zz", std::nullopt}, {"/%4", std::nullopt},  {"/%", std::nullopt}, {"/a%00b", std::nullopt},
  };
  for (const auto& c : cases) {
    auto target = parse_target(c.in);
    if (!c.path) {
      EXPECT_FALSE(target) << c.in;
    } else {
      ASSERT_TRUE(target) << c.in;
      EXPECT_EQ(target->path, *c.path) << c.in;
    }
  }
  // In the query, '+' becomes a space, and %26 decodes to '&' after the pairs are split, so it
  // stays inside q's value. A key without '=' and a key with an empty value both map to "".
  auto query = parse_target("/s?q=a+b%26c&scope=all&flag&empty=");
  ASSERT_TRUE(query);
  EXPECT_EQ(query->query, (std::map<std::string, std::string>{{"q", "a b&c"}, {"scope", "all"}, {"flag", ""}, {"empty", ""}}));
}

TEST(Localized, PicksEnglishOnlyWhenPreferred) {
  // Choice follows q weights: "zh-CN,en;q=0.9" is false because zh's implicit weight of 1 beats
  // 0.9, while "zh;q=0.3,en;q=0.8" is true. Tags match case-insensitively and tolerate spaces, but
  // "eng" is not English.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"en-US", true},  {"en", true},           {"EN-gb,zh;q=0.5", true}, {"zh-CN,en;q=0.9", false},
      {"zh-TW", false}, {"", false},            {"zh;q=0.3,en;q=0.8", true}, {"eng", false},
      {"fr-FR", false}, {"  en-US ; q=1", true},
  };
  for (const auto& [header, english] : cases) EXPECT_EQ(prefers_english(header), english) << header;
}

TEST(RecordId, IdsAreUniqueOrderedAndUrlSafe) {
  RecordIdGenerator ids;
  std::vector<std::string> made;
  // Ids made back to back must come out sorted and all distinct, which together means strictly
  // increasing.
  for (int i = 0; i < 5000; ++i) made.push_back(ids.next());
  EXPECT_TRUE(std::is_sorted(made.begin(), made.end()));
  EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), made.size());
  for (const auto& id : made) {
    ASSERT_EQ(id.size(), 26u);
    // The allowed alphabet is the 32 lowercase letters and digits without i, l, o and u.
    ASSERT_EQ(id.find_first_not_of("0123456789abcdefghjkmnpqrstvwxyz"), std::string::npos) << id;
  }
}

TEST(Token, CreatedPrivateThenKeptAndTrimmed) {
  TempDir home;
  auto made = load_or_create_token(home.path());
  ASSERT_TRUE(made) << made.error();
  struct stat info{};
  ASSERT_EQ(::stat((home.path() / "auth.token").c_str(), &info), 0);
  // The first call creates auth.token readable and writable only by its owner. A second call
  // returns the same token rather than minting another.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(load_or_create_token(home.path()), made);

  // A token written by hand is read back with its surrounding spaces and newline trimmed.
  std::ofstream(home.path() / "auth.token") << "  qv_written_by_hand \n";
  EXPECT_EQ(load_or_create_token(home.path()), "qv_written_by_hand");

  // A file holding only whitespace counts as no token, so a new qv_-prefixed token of 46
  // characters replaces it.
  std::ofstream(home.path() / "auth.token") << " \n";
  auto replaced = load_or_create_token(home.path());
  ASSERT_TRUE(replaced);
  EXPECT_TRUE(replaced->starts_with("qv_"));
  EXPECT_EQ(replaced->size(), 46u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.path()), {}), 1) << "no temporary file left";
}

TEST(Token, ComparisonNeedsTheWholeToken) {
  EXPECT_TRUE(token_matches("qv_abc", "qv_abc"));
  EXPECT_FALSE(token_matches("qv_ab", "qv_abc"));
  EXPECT_FALSE(token_matches("qv_abd", "qv_abc"));
  // Two empty strings do not match, so an empty token can never authenticate. Prefixes and
  // same-length differences are refused as well.
  EXPECT_FALSE(token_matches("", ""));
}

}  // namespace
}  // namespace quorvell::engine::testing
