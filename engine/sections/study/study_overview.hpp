#pragma once

#include <nlohmann/json.hpp>

#include "api/api_types.hpp"
#include "core/local_time.hpp"
#include "storage/database.hpp"

namespace quorvell::engine::study {

// The overview of one stored profile: material counts per subject (every profile subject, 0
// when empty), quizzes, mistakes not mastered, those due by the end of the local day of `now`,
// and the five knowledge points with the most mistakes not mastered.
[[nodiscard]] std::expected<nlohmann::json, ApiError> study_overview(Database& db, const nlohmann::json& profile,
                                                                     Instant now);

}  // namespace quorvell::engine::study
