/*
 * Converts between instants and the machine's local wall-clock time. parse_iso_time reads text
 * with a small cursor class into a WallTime and checks its fields. It then either applies an
 * explicit offset or hands the floating time to instant_of_local. local_wall_time, local_date and
 * local_day_of go the other way through localtime_r, in whole seconds since the Unix epoch.
 */
#include "core/local_time.hpp"

#include <cstdio>
#include <ctime>

namespace quorvell::engine {

namespace {

using std::chrono::seconds;

constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2100;

std::chrono::year_month_day calendar_date(int year, int month, int day) {
  return {std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
          std::chrono::day(static_cast<unsigned>(day))};
}

// The zone's offset from UTC at `when`.
seconds utc_offset(Instant when) {
  std::time_t t = when.time_since_epoch().count();
  std::tm parts{};
  localtime_r(&t, &parts);
  // tm_gmtoff is seconds east of UTC, e.g. 28800 for +08:00.
  return seconds(parts.tm_gmtoff);
}

// `wall` read as if it were UTC.
Instant as_utc(const WallTime& wall) {
  return std::chrono::sys_days(calendar_date(wall.year, wall.month, wall.day)) +
         std::chrono::hours(wall.hour) + std::chrono::minutes(wall.minute) + seconds(wall.second);
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  [[nodiscard]] bool done() const { return at_ == text_.size(); }
  [[nodiscard]] char peek() const { return done() ? '\0' : text_[at_]; }
  // Advances only on a match, so callers can try alternatives in turn, as with 'T', 't' and ' '.
  bool take(char c) {
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  // Exactly `digits` decimal digits.
  std::optional<int> number(int digits) {
    int value = 0;
    for (int i = 0; i < digits; ++i) {
      const char c = peek();
      // peek gives '\0' past the end, so text that runs out fails like a non-digit.
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
      ++at_;
    }
    return value;
  }
  void skip_digits() {
    while (peek() >= '0' && peek() <= '9') ++at_;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool valid(const WallTime& wall) {
  // ok() rejects impossible dates such as February 30 or month 13.
  return wall.year >= kFirstYear && wall.year <= kLastYear &&
         calendar_date(wall.year, wall.month, wall.day).ok() && wall.hour <= 23 &&
         wall.minute <= 59 && wall.second <= 59;
}

// The offset after the time: "Z" is UTC, "+HH:MM"/"+HHMM" given, nothing the local zone.
// nullopt for a malformed one; the inner nullopt means local.
std::optional<std::optional<seconds>> read_offset(Reader& in) {
  if (in.done()) return std::optional<seconds>();
  if (in.take('Z') || in.take('z'))
    return in.done() ? std::optional<std::optional<seconds>>(seconds(0)) : std::nullopt;
  const int sign = in.take('+') ? 1 : in.take('-') ? -1 : 0;
  if (sign == 0) return std::nullopt;
  auto hours = in.number(2);
  // The colon is optional, so "+08:00" and "+0800" read alike.
  in.take(':');
  auto minutes = in.number(2);
  if (!hours || !minutes || !in.done() || *hours > 23 || *minutes > 59) return std::nullopt;
  return std::optional<seconds>(sign *
                                (std::chrono::hours(*hours) + std::chrono::minutes(*minutes)));
}

}  // namespace

std::optional<Instant> parse_iso_time(std::string_view text) {
  Reader in(text);
  WallTime wall;
  auto year = in.number(4);
  if (!year || !in.take('-')) return std::nullopt;
  auto month = in.number(2);
  if (!month || !in.take('-')) return std::nullopt;
  auto day = in.number(2);
  if (!day) return std::nullopt;
  wall.year = *year;
  wall.month = *month;
  wall.day = *day;
  // A bare date keeps the WallTime default of midnight.
  if (in.take('T') || in.take('t') || in.take(' ')) {
    auto hour = in.number(2);
    if (!hour || !in.take(':')) return std::nullopt;
    auto minute = in.number(2);
    if (!minute) return std::nullopt;
    wall.hour = *hour;
    wall.minute = *minute;
    if (in.take(':')) {
      auto second = in.number(2);
      if (!second) return std::nullopt;
      wall.second = *second;
      // Fractional digits are skipped, truncating to the whole second.
      if (in.take('.')) in.skip_digits();
    }
  }
  if (!valid(wall)) return std::nullopt;
  auto offset = read_offset(in);
  if (!offset) return std::nullopt;
  if (!*offset) return instant_of_local(wall);
  // Subtracting the offset gives UTC: "10:00+08:00" is 02:00Z.
  return as_utc(wall) - **offset;
}

Instant instant_of_local(const WallTime& wall) {
  const Instant as_if_utc = as_utc(wall);
  // Zones change their offset at most once within a day around a given time, so the offsets a
  // day before and a day after are the two candidates.
  const seconds before = utc_offset(as_if_utc - std::chrono::days(1));
  const seconds after = utc_offset(as_if_utc + std::chrono::days(1));
  std::optional<Instant> earliest;
  for (seconds offset : {before, after}) {
    const Instant candidate = as_if_utc - offset;
    if (utc_offset(candidate) == offset && (!earliest || candidate < *earliest))
      earliest = candidate;
  }
  // No candidate passing means the wall time lies in a forward gap, so the pre-change offset is
  // used.
  return earliest.value_or(as_if_utc - before);
}

WallTime local_wall_time(Instant when) {
  std::time_t t = when.time_since_epoch().count();
  std::tm parts{};
  localtime_r(&t, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
          parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

std::string local_date(Instant when) {
  const WallTime wall = local_wall_time(when);
  char text[40];  // room for any int, so the compiler sees no possible truncation
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", wall.year, wall.month, wall.day);
  return text;
}

LocalDay local_day_of(Instant when) {
  const WallTime wall = local_wall_time(when);
  // Adding a day with sys_days handles month and year rollover, e.g. 2024-12-31 gives 2025-01-01.
  const std::chrono::sys_days next =
      std::chrono::sys_days(calendar_date(wall.year, wall.month, wall.day)) + std::chrono::days(1);
  const std::chrono::year_month_day tomorrow{next};
  // Both bounds go through instant_of_local, so a day containing a clock change spans 23 or 25
  // hours rather than 24.
  return {instant_of_local({wall.year, wall.month, wall.day, 0, 0, 0}),
          instant_of_local({static_cast<int>(tomorrow.year()),
                            static_cast<int>(unsigned(tomorrow.month())),
                            static_cast<int>(unsigned(tomorrow.day())), 0, 0, 0})};
}

Instant now_instant() {
  // floor drops the sub-second part.
  return std::chrono::floor<seconds>(std::chrono::system_clock::now());
}

}  // namespace quorvell::engine
