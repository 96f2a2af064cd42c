// Fetching public pages: redirects checked hop by hop, decoding, size and time limits.
#include "net/http_get.hpp"

#include <gtest/gtest.h>

#include "fake_web_server.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using namespace std::chrono_literals;
using Kind = FetchError::Kind;

TEST(HttpGet, FetchesDecodesAndFollowsAFewRedirects) {
  FakeWebServer site;
  const std::string article = "<html><body><p>Hello 你好</p></body></html>";
  site.serve("/page", {.body = article});
  site.serve("/packed", {.headers = {{"Content-Type", "text/html"}, {"Content-Encoding", "gzip"}},
                         .body = gzipped(article)});
  for (int hop = 1; hop <= 3; ++hop)
    site.redirect("/r" + std::to_string(hop), "/r" + std::to_string(hop + 1));
  site.redirect("/r4", site.url("/page"));

  auto page = http_get(site.url("/page"));
  ASSERT_TRUE(page) << page.error().detail;
  EXPECT_EQ(page->body, article);
  EXPECT_EQ(page->content_type, "text/html; charset=utf-8");
  EXPECT_EQ(site.last_headers("/page").count("Cookie"), 0u);

  auto packed = http_get(site.url("/packed"));
  ASSERT_TRUE(packed) << packed.error().detail;
  EXPECT_EQ(packed->body, article);

  auto redirected = http_get(site.url("/r1"));
  ASSERT_TRUE(redirected) << redirected.error().detail;
  EXPECT_EQ(redirected->url, site.url("/page"));
  EXPECT_EQ(redirected->body, article);
}

TEST(HttpGet, RefusesWhatItMustNotFetch) {
  FakeWebServer site;
  site.serve("/far", {.body = "too far"});
  const std::string six_hops = site.redirect_chain("/r", 6, "/far");
  site.redirect("/to-file", "file:///etc/passwd");
  site.serve("/big", {.body = std::string(2000, 'x')});
  site.serve("/bomb", {.headers = {{"Content-Type", "text/html"}, {"Content-Encoding", "gzip"}},
                       .body = gzipped(std::string(200000, 'x'))});
  site.serve("/slow", {.body = "late", .delay = 1500ms});
  site.serve("/gone", {.status = 404, .body = "no"});

  struct Case {
    std::string url;
    Kind kind;
  };
  const FetchLimits small{.redirects = 5, .connect = 2s, .total = 700ms, .body_bytes = 1000};
  const std::vector<Case> cases = {
      {six_hops, Kind::redirects},
      {site.url("/to-file"), Kind::redirects},
      {site.url("/big"), Kind::too_large},
      {site.url("/bomb"), Kind::too_large},
      {site.url("/gone"), Kind::bad_status},
      {"ftp://127.0.0.1/file", Kind::bad_address},
      {"file:///etc/passwd", Kind::bad_address},
      {"http://user:secret@127.0.0.1/x", Kind::bad_address},
      {"not a url", Kind::bad_address},
      {"http://127.0.0.1:" + std::to_string(free_port()) + "/", Kind::unreachable},
      {site.url("/slow"), Kind::timed_out},
  };
  for (const auto& c : cases) {
    auto fetched = http_get(c.url, small);
    ASSERT_FALSE(fetched) << c.url;
    EXPECT_EQ(fetched.error().kind, c.kind) << c.url << ": " << fetched.error().detail;
    EXPECT_EQ(fetched.error().detail.find("secret"), std::string::npos);
  }
}

TEST(HttpGet, FetchesManyAtOnceWithTheirHeadersInTheirOrder) {
  FakeWebServer site;
  std::vector<GetRequest> requests;
  for (int i = 0; i < 9; ++i) {
    const std::string path = "/q" + std::to_string(i);
    site.serve(path, {.body = "answer " + std::to_string(i), .delay = 300ms});
    requests.push_back({.url = site.url(path),
                        .headers = {{"Referer", "https://quote.example/"}},
                        .user_agent = "Mozilla/5.0 (X11; Linux x86_64) Browser"});
  }
  site.redirect("/moved", "/q0");
  requests.push_back({.url = site.url("/moved")});
  requests.push_back({.url = site.url("/missing")});
  requests.push_back({.url = "file:///etc/passwd"});

  const auto results = http_get_all(requests, {.redirects = 3}, 6);
  ASSERT_EQ(results.size(), requests.size());
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(results[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(results[static_cast<std::size_t>(i)]->body, "answer " + std::to_string(i));
  }
  ASSERT_TRUE(results[9]);
  EXPECT_EQ(results[9]->body, "answer 0");
  EXPECT_EQ(results[10].error().kind, Kind::bad_status);
  EXPECT_EQ(results[11].error().kind, Kind::bad_address);
  EXPECT_EQ(site.most_at_once(), 6);
  const auto headers = site.last_headers("/q3");
  EXPECT_EQ(headers.at("Referer"), "https://quote.example/");
  EXPECT_EQ(headers.at("User-Agent"), "Mozilla/5.0 (X11; Linux x86_64) Browser");
}

}  // namespace
}  // namespace quorvell::engine::testing
