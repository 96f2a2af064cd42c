#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace quorvell::engine {

// The current time and the local time zone, injectable so that "today" and "this month" can be
// tested at any moment in any zone. Days are calendar days of the local zone.
class Calendar {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Now = std::function<TimePoint()>;
  using OffsetAt = std::function<std::chrono::seconds(TimePoint)>;

  Calendar(Now now, OffsetAt offset_at) : now_(std::move(now)), offset_at_(std::move(offset_at)) {}

  // The system clock in the machine's time zone.
  [[nodiscard]] static Calendar system();

  [[nodiscard]] TimePoint now() const { return now_(); }
  // The local calendar day `when` falls on.
  [[nodiscard]] std::chrono::sys_days day_of(TimePoint when) const;
  [[nodiscard]] std::chrono::sys_days today() const { return day_of(now()); }
  // The first day of the local month `when` falls in.
  [[nodiscard]] std::chrono::sys_days month_start_of(TimePoint when) const;
  // ISO 8601 text with the local offset, e.g. "2026-12-14T09:30:00+08:00".
  [[nodiscard]] std::string iso(TimePoint when) const;

 private:
  Now now_;
  OffsetAt offset_at_;
};

// "YYYY-MM-DD" of a day.
[[nodiscard]] std::string day_text(std::chrono::sys_days day);

}  // namespace quorvell::engine
