#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace quorvell::daemon_health {

// The outcome of testing a server address and token.
struct ServerTestResult {
  bool ok = false;         // health passed and the token was accepted (always equal to auth_ok)
  bool health_ok = false;  // the health endpoint answered 2xx
  bool auth_ok = false;    // the authenticated settings request answered 2xx
  std::optional<std::string> version;  // the health body's string member "version"
  std::string detail;                  // one sentence describing the outcome

  bool operator==(const ServerTestResult&) const = default;
};

// JSON with the keys ok, health_ok, auth_ok, version (string or null), detail, in that order.
[[nodiscard]] nlohmann::ordered_json to_json(const ServerTestResult& result);

// Tests `server_url` (trimmed, trailing "/" removed): its health endpoint without credentials,
// then "/api/v1/settings" with `token` as bearer token, 8 seconds for each request. Every
// outcome is a result whose `detail` says what happened; the token never reaches a log.
[[nodiscard]] ServerTestResult test_server_connection(const std::string& server_url,
                                                      const std::string& token);

}  // namespace quorvell::daemon_health
