/*
 * Checks is_url_healthy against a LoopbackHttpServer. A probe sends one GET to /api/v1/health, and
 * only a 2xx status is healthy. An unreachable address, an unusable base URL or a reply that never
 * comes all count as not healthy.
 */
#include "daemon_health/health_probe.h"

#include <gtest/gtest.h>

#include "loopback_http_server.h"

namespace quorvell::daemon_health {
namespace {

using testing::LoopbackHttpServer;
using testing::Reply;

// The healthy range is 200 through 299 inclusive. A single recorded request for 301 shows that
// redirects are not followed.
TEST(HealthProbeTest, OnlyA2xxFromTheHealthEndpointCountsAsHealthy) {
  const struct {
    Reply reply;
    bool healthy;
  } cases[] = {
      {{200, R"({"version":"1"})"}, true},
      {{204, ""}, true},
      {{299, ""}, true},
      {{301, ""}, false},
      {{404, ""}, false},
      {{503, ""}, false},
  };
  for (const auto& c : cases) {
    LoopbackHttpServer server([&](const auto&) { return c.reply; });
    EXPECT_EQ(is_url_healthy(server.base_url()), c.healthy) << c.reply.status;
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/api/v1/health");
  }
}

TEST(HealthProbeTest, TrailingSlashesProbeTheSameEndpoint) {
  LoopbackHttpServer server([](const auto&) { return Reply{200, ""}; });
  // Trailing slashes are stripped before the endpoint path is appended, so the request path stays
  // the same.
  EXPECT_TRUE(is_url_healthy(server.base_url() + "///"));
  EXPECT_EQ(server.requests().at(0).path, "/api/v1/health");
}

TEST(HealthProbeTest, UnreachableOrMalformedAddressesAreNotHealthy) {
  // A port just freed by free_loopback_port has no listener, so connecting is refused.
  const std::string refused = "http://127.0.0.1:" + std::to_string(testing::free_loopback_port());
  for (const std::string& base : {refused, std::string(), std::string(" http://127.0.0.1:1"),
                                  std::string("file:///etc"), std::string("not a url")}) {
    EXPECT_FALSE(is_url_healthy(base)) << base;
  }
}

// The server reads the request but never replies. A false result therefore depends on the probe's
// own timeout.
TEST(HealthProbeTest, ASilentServerTimesOutAsNotHealthy) {
  LoopbackHttpServer server([](const auto&) { return Reply{200, "", /*silent=*/true}; });
  EXPECT_FALSE(is_url_healthy(server.base_url()));
}

}  // namespace
}  // namespace quorvell::daemon_health
