/*
 * Sends each refused body to the running engine with an English Accept-Language and expects HTTP
 * 400 whose JSON `detail` contains the expected text.
 */
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace quorvell::engine::testing {

void expect_refused(const RunningEngine& engine, boost::beast::http::verb method,
                    const std::string& target, const std::vector<RefusedBody>& bodies) {
  for (const auto& refused : bodies) {
    auto result =
        engine.call(method, target, refused.body, {{"Accept-Language", "en-US,en;q=0.9"}});
    // The body is streamed into the failure message, so a failure names which body was accepted.
    EXPECT_EQ(result.status, 400u) << refused.body;
    auto detail = nlohmann::json::parse(result.body, nullptr, false).value("detail", "");
    EXPECT_NE(detail.find(refused.expected_in_detail), std::string::npos)
        << refused.body << " -> " << result.body;
  }
}

}  // namespace quorvell::engine::testing
