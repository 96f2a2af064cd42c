/*
 * Checks and normalizes RFC 5545 repeat rules, and walks their occurrences over floating local
 * wall times with libical. checked_repeat_rule upper-cases the text, strips a leading "RRULE:" and
 * trailing separators, then parses it under a process-wide lock and refuses rules that do not
 * parse or repeat more often than hourly. step_repeat_rule parses the stored text again and walks
 * from the anchor until it passes `now`. Both libical users hold libical_lock. The wall-time
 * helpers convert to and from fixed 19-character text.
 */
#include "reminders/repeat_rule.hpp"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>

namespace quorvell::engine {

namespace {

// A rule older than this many occurrences is walked no further (hourly for a century is less).
constexpr int kLongestWalk = 1'000'000;

// libical keeps its error state in globals, so rules are parsed and walked one at a time.
std::mutex& libical_lock() {
  // Function-local statics are initialized once, in a thread-safe way, on the first call;
  // call_once switches libical to reporting errors through icalerrno instead of stopping the
  // process, before any caller gets the lock.
  static std::mutex lock;
  static std::once_flag configured;
  std::call_once(configured, [] { icalerror_set_errors_are_fatal(0); });
  return lock;
}

// The time from icaltime_null_time carries no zone, so the anchor is floating; is_date 0 makes it
// a date-time rather than an all-day date.
icaltimetype floating(const WallTime& wall) {
  icaltimetype time = icaltime_null_time();
  time.year = wall.year;
  time.month = wall.month;
  time.day = wall.day;
  time.hour = wall.hour;
  time.minute = wall.minute;
  time.second = wall.second;
  time.is_date = 0;
  return time;
}

// For example, the English text "is not a valid repeat rule." becomes "Field rrule is not a valid
// repeat rule."
Localized refused(const std::string& zh, const std::string& en) {
  return {"字段 rrule " + zh, "Field rrule " + en};
}

}  // namespace

std::expected<std::string, Localized> checked_repeat_rule(std::string_view text) {
  // Normalizing: " rrule:freq=daily;count=3; " becomes "FREQ=DAILY;COUNT=3" after upper-casing,
  // trimming the front, dropping the prefix once and trimming trailing spaces, tabs and
  // semicolons.
  std::string rule(text);
  std::transform(rule.begin(), rule.end(), rule.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Text of only blanks leaves find_first_not_of at npos, which erases everything, so it reaches
  // the empty check below.
  rule.erase(0, rule.find_first_not_of(" \t"));
  if (rule.starts_with("RRULE:")) rule.erase(0, 6);
  rule.erase(rule.find_last_not_of(" \t;") + 1);
  // Empty or overlong rules are refused before libical sees them.
  if (rule.empty() || rule.size() > 500) {
    return std::unexpected(refused("不是有效的重复规则。", "is not a valid repeat rule."));
  }
  std::lock_guard lock(libical_lock());
  // Cleared first so that an error left by an earlier caller cannot refuse this rule.
  icalerror_clear_errno();
  const icalrecurrencetype parsed = icalrecurrencetype_from_string(rule.c_str());
  // Garbage may come back as NO_RECURRENCE or only set icalerrno; both are refused, and the state
  // is cleared for the next caller.
  if (parsed.freq == ICAL_NO_RECURRENCE || icalerrno != ICAL_NO_ERROR) {
    icalerror_clear_errno();
    return std::unexpected(refused("不是有效的重复规则。", "is not a valid repeat rule."));
  }
  // Hourly and slower frequencies pass.
  if (parsed.freq == ICAL_SECONDLY_RECURRENCE || parsed.freq == ICAL_MINUTELY_RECURRENCE) {
    return std::unexpected(refused("最多每小时重复一次。", "may repeat at most hourly."));
  }
  return rule;
}

// The rule is parsed again on each call; a stored rule that no longer parses, or an iterator that
// cannot be made, gives a RuleStep with both fields empty.
RuleStep step_repeat_rule(const std::string& rule, const WallTime& anchor, Instant now) {
  std::lock_guard lock(libical_lock());
  const icalrecurrencetype parsed = icalrecurrencetype_from_string(rule.c_str());
  RuleStep step;
  if (parsed.freq == ICAL_NO_RECURRENCE) return step;
  std::unique_ptr<icalrecur_iterator, void (*)(icalrecur_iterator*)> walk(
      icalrecur_iterator_new(parsed, floating(anchor)), icalrecur_iterator_free);
  if (!walk) return step;
  // For example, a daily 09:00 rule with `now` at 10:00 on its third day gives latest_due = third
  // day 09:00 and next = fourth day 09:00. If the bound is reached first, next stays empty.
  for (int i = 0; i < kLongestWalk; ++i) {
    const icaltimetype occurrence = icalrecur_iterator_next(walk.get());
    // A null time means COUNT or UNTIL ended the rule, so next stays empty.
    if (icaltime_is_null_time(occurrence)) break;
    const Instant at = instant_of_local({occurrence.year, occurrence.month, occurrence.day,
                                         occurrence.hour, occurrence.minute, occurrence.second});
    // Strictly after: an occurrence exactly at `now` counts as latest_due.
    if (at > now) {
      step.next = at;
      break;
    }
    step.latest_due = at;
  }
  icalerror_clear_errno();
  return step;
}

std::string wall_time_text(const WallTime& wall) {
  // Years 0 to 9999 give exactly 19 characters; snprintf cuts anything longer to the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", wall.year, wall.month, wall.day,
                wall.hour, wall.minute, wall.second);
  return text;
}

std::optional<WallTime> wall_time_from_text(std::string_view text) {
  WallTime wall;
  // Only the exact length and the six numeric fields are checked here.
  if (text.size() != 19 ||
      std::sscanf(std::string(text).c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &wall.year, &wall.month,
                  &wall.day, &wall.hour, &wall.minute, &wall.second) != 6) {
    return std::nullopt;
  }
  return wall;
}

}  // namespace quorvell::engine
