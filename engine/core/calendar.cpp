/*
 * Implements Calendar's local dates on top of its two injected functions: now_ gives the moment
 * and offset_at_ gives the local zone's offset from UTC at that moment. Each local day or clock
 * time comes from adding that offset to the UTC moment and flooring. system() connects these
 * functions to the system clock and localtime_r.
 */
#include "core/calendar.hpp"

#include <cstdio>
#include <ctime>

namespace quorvell::engine {

Calendar Calendar::system() {
  return Calendar([] { return std::chrono::system_clock::now(); },
                  [](TimePoint when) {
                    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
                    std::tm parts{};
                    localtime_r(&seconds, &parts);
                    // tm_gmtoff is the offset east of UTC in force at that moment, daylight saving
                    // included.
                    return std::chrono::seconds(parts.tm_gmtoff);
                  });
}

std::chrono::sys_days Calendar::day_of(TimePoint when) const {
  // 23:30 UTC at +08:00 is 07:30 local time, so it falls on the next day.
  return std::chrono::floor<std::chrono::days>(when + offset_at_(when));
}

std::chrono::sys_days Calendar::month_start_of(TimePoint when) const {
  std::chrono::year_month_day day{day_of(when)};
  // Day 1 of the local month, taken from the local day and not from the UTC one.
  return std::chrono::sys_days{day.year() / day.month() / 1};
}

std::string Calendar::iso(TimePoint when) const {
  auto offset = offset_at_(when);
  auto local = std::chrono::floor<std::chrono::seconds>(when + offset);
  auto day = std::chrono::floor<std::chrono::days>(local);
  std::chrono::hh_mm_ss time{local - day};
  // The sign is split off so that an offset of -330 minutes prints as "-05:30" and not as a
  // negative hour.
  long minutes = std::chrono::duration_cast<std::chrono::minutes>(offset).count();
  char sign = minutes < 0 ? '-' : '+';
  if (minutes < 0) minutes = -minutes;
  char text[48];
  std::snprintf(text, sizeof text, "%sT%02d:%02d:%02d%c%02ld:%02ld", day_text(day).c_str(),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), sign, minutes / 60, minutes % 60);
  return text;
}

std::string day_text(std::chrono::sys_days day) {
  std::chrono::year_month_day date{day};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

}  // namespace quorvell::engine
