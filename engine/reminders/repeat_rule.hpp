#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/local_time.hpp"
#include "core/localized.hpp"

namespace quorvell::engine {

// An RFC 5545 repeat rule ("FREQ=DAILY;COUNT=3") over floating local times: each occurrence is
// a wall-clock time in the machine's zone, so a daily 09:00 stays at 09:00 across daylight
// saving changes.

// The rule as stored: upper case, without a leading "RRULE:". Refused (with the reason) when the
// rule does not parse or repeats more often than hourly.
[[nodiscard]] std::expected<std::string, Localized> checked_repeat_rule(std::string_view text);

// Where a rule stands at a moment: its latest occurrence at or before it, and the first after.
struct RuleStep {
  std::optional<Instant> latest_due;
  std::optional<Instant> next;
};

// The occurrences of `rule` (as checked_repeat_rule made it) started at `anchor` around `now`,
// counted from the anchor so that COUNT and UNTIL hold.
[[nodiscard]] RuleStep step_repeat_rule(const std::string& rule, const WallTime& anchor,
                                        Instant now);

// "YYYY-MM-DDTHH:MM:SS" of a wall time, and back (nullopt when malformed).
[[nodiscard]] std::string wall_time_text(const WallTime& wall);
[[nodiscard]] std::optional<WallTime> wall_time_from_text(std::string_view text);

}  // namespace quorvell::engine
