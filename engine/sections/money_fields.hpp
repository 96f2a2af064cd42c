#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "api/api_types.hpp"

namespace quorvell::engine {

// `record` with its currency field `field` as a currency_code ("CNY" when null); a 400 naming
// the field for a currency the engine cannot convert.
[[nodiscard]] std::expected<nlohmann::json, ApiError> with_currency_code(nlohmann::json record,
                                                                         const std::string& field);

}  // namespace quorvell::engine
