#pragma once

#include <string>

namespace quorvell::daemon_health {

// True when GET `base` (every trailing "/" removed) + "/api/v1/health" answers 2xx within
// 3 seconds; false for any other status, a transport error, a time-out or a malformed URL.
[[nodiscard]] bool is_url_healthy(const std::string& base);

}  // namespace quorvell::daemon_health
