// The page's files: single-page fallback, types, and no way out of the directory.
#include <gtest/gtest.h>

#include <fstream>

#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;

// Builds a page folder holding an index page and an asset. Beside it sit a secret file and a
// secret folder, reachable from inside the page folder only through the symlinks planted there. It
// then starts an engine that serves the page folder.
class StaticFilesTest : public ::testing::Test {
 protected:
  StaticFilesTest() {
    const auto root = dir_.path();
    std::filesystem::create_directories(root / "dist" / "assets");
    std::ofstream(root / "dist" / "index.html") << "<!doctype html><title>page</title>";
    std::ofstream(root / "dist" / "assets" / "app-1234.js") << "console.log(1)";
    std::ofstream(root / "secret.txt") << "SECRET";
    std::filesystem::create_directories(root / "outside");
    std::ofstream(root / "outside" / "other.txt") << "SECRET";
    std::filesystem::create_symlink(root / "secret.txt", root / "dist" / "escape.txt");
    std::filesystem::create_directory_symlink(root / "outside", root / "dist" / "linked");
    // The engine starts last, after every file and link exists; the optional lets it be built at
    // this point instead of with the fixture's members.
    engine_.emplace(root / "dist");
  }

  HttpResult get(const std::string& target) { return http_request(engine_->port(), verb::get, target); }

  TempDir dir_;
  std::optional<RunningEngine> engine_;
};

TEST_F(StaticFilesTest, ServesFilesWithTheSinglePageFallback) {
  struct Case {
    std::string target;
    unsigned status;
    std::string type;
    std::string body;
  };
  // Paths with no matching file fall back to the index page, with or without a query. A missing
  // asset gets a JSON 404 instead of the page.
  const std::vector<Case> cases = {
      {"/", 200, "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
      {"/quick-capture", 200, "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
      {"/inbox/deep/link?x=1", 200, "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
      {"/assets/app-1234.js", 200, "text/javascript; charset=utf-8", "console.log(1)"},
      {"/assets/missing.js", 404, "application/json", ""},
  };
  for (const auto& c : cases) {
    auto result = get(c.target);
    EXPECT_EQ(result.status, c.status) << c.target;
    EXPECT_EQ(result.header("Content-Type"), c.type) << c.target;
    // An empty expected body means the body is not checked.
    if (!c.body.empty()) {
      EXPECT_EQ(result.body, c.body) << c.target;
    }
  }
}

TEST_F(StaticFilesTest, NoPathLeavesTheDirectory) {
  // Dot segments, plain or percent-encoded in either case, an encoded slash, symlinks leading out,
  // a null byte, a doubled leading slash and four-dot segments.
  for (const std::string target :
       {"/../secret.txt", "/assets/../../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E/%2e%2e/secret.txt",
        "/assets/%2e%2e/%2e%2e/secret.txt", "/..%2fsecret.txt", "/escape.txt", "/linked/other.txt",
        "/%00", "//etc/passwd", "/....//secret.txt"}) {
    auto result = get(target);
    EXPECT_EQ(result.body.find("SECRET"), std::string::npos) << target;
    // A path that stays inside may fall back to the page itself, never to another file.
    if (result.status == 200) {
      EXPECT_EQ(result.body, "<!doctype html><title>page</title>") << target;
    }
  }
}

TEST(StaticFilesMissing, WithoutPageFilesTheApiStillWorks) {
  RunningEngine engine;
  // Started with no page folder, the root is a 404, but the API still answers.
  EXPECT_EQ(http_request(engine.port(), verb::get, "/").status, 404u);
  EXPECT_EQ(http_request(engine.port(), verb::get, "/api/v1/health").status, 200u);
}

}  // namespace
}  // namespace quorvell::engine::testing
