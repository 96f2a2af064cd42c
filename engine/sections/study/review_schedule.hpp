#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/local_time.hpp"

namespace quorvell::engine::study {

// Review times are at 19:00 local time, in the evening after school.
[[nodiscard]] std::string evening_in_days(Instant now, int days);

// A mistake's review state after one review: three passes in a row master it, the next
// reviews coming 2 and then 4 days later; a failure starts again from tomorrow. The changes to
// store: `mastery_status`, `review_count`, `next_review_at` (null once mastered).
[[nodiscard]] nlohmann::json after_review(const nlohmann::json& mistake, bool passed, Instant now);

}  // namespace quorvell::engine::study
