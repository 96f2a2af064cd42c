#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "api/api_types.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// The base address of an outside service from the settings field `field` (e.g.
// "weather_api_base"), without a trailing "/"; a 503 "not configured" naming `service` when
// the field is empty.
[[nodiscard]] std::expected<std::string, ApiError> service_base(Database& db,
                                                                const std::string& field,
                                                                const std::string& service);

// GETs the JSON answer of an outside service with the toolbox's tight limits (3 redirects, 8
// seconds, 256 KiB): a 504 when it is too slow, a 502 naming `service` for anything else (no
// answer, an error status, an oversized or non-JSON body).
[[nodiscard]] std::expected<nlohmann::json, ApiError> fetch_service_json(
    const std::string& url, const std::string& service);

}  // namespace quorvell::engine
