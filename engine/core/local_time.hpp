#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quorvell::engine {

using Instant = std::chrono::sys_seconds;

// A calendar date and wall-clock time without a zone ("floating").
struct WallTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;

  friend bool operator==(const WallTime&, const WallTime&) = default;
};

// The instant of an ISO 8601 text "YYYY-MM-DD", "YYYY-MM-DDTHH:MM", "...:SS" or "...:SS.fff"
// (a space may stand for the "T"), followed by "Z", "+HH:MM", "+HHMM" or nothing, which means
// the machine's local time. Years 1970 to 2100. nullopt when the text is anything else.
[[nodiscard]] std::optional<Instant> parse_iso_time(std::string_view text);

// The instant at which the machine's zone shows `wall`. A time skipped when clocks go forward
// takes the offset before the change (02:30 reads as 03:30); a time shown twice when they go
// back is the earlier one.
[[nodiscard]] Instant instant_of_local(const WallTime& wall);

// The wall-clock time the machine's zone shows at `when`.
[[nodiscard]] WallTime local_wall_time(Instant when);

// "YYYY-MM-DD" of the local calendar day that holds `when`.
[[nodiscard]] std::string local_date(Instant when);

// The instants at which the local calendar day holding `when` starts and the next one starts.
struct LocalDay {
  Instant start;
  Instant end;
};
[[nodiscard]] LocalDay local_day_of(Instant when);

// The current instant, whole seconds.
[[nodiscard]] Instant now_instant();

}  // namespace quorvell::engine
