#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/local_time.hpp"

namespace quorvell::engine {

// The calendar day of a stored date "YYYY-MM-DD" or date-time, read from its first ten
// characters (what the pages show); nullopt for null or anything else.
[[nodiscard]] std::optional<std::chrono::sys_days> stored_day(const nlohmann::json& value);

// The local calendar day holding `when`.
[[nodiscard]] std::chrono::sys_days local_day(Instant when);

// When a reminder about `day` rings: 09:00 local time `days_before` days before it. A moment
// already past rings one minute after `now` while `day` is today or later; nullopt once `day`
// itself has passed, since reminding of it then helps no one.
[[nodiscard]] std::optional<Instant> dated_reminder_moment(std::chrono::sys_days day,
                                                           int days_before, Instant now);

}  // namespace quorvell::engine
