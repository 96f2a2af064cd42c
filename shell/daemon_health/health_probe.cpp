/*
 * Checks whether an engine base URL answers its health endpoint with a success status, using one
 * GET that drops the body and has a three-second limit.
 */
#include "daemon_health/health_probe.h"

#include "daemon_health/http_client.h"
#include "daemon_health/text.h"

namespace quorvell::daemon_health {

bool is_url_healthy(const std::string& base) {
  HttpRequest request;
  request.url = strip_trailing_slashes(base) + "/api/v1/health";
  request.time_limit = std::chrono::seconds(3);
  const auto response = send_http(request);
  return response && response->status >= 200 && response->status <= 299;
}

}  // namespace quorvell::daemon_health
