/*
 * Maps stored dates and instants onto calendar days and works out when a reminder about a day
 * should ring. stored_day reads a date from stored text, local_day finds the local day of an
 * instant, and dated_reminder_moment uses local_day to drop days already gone before placing the
 * ring at a fixed morning hour.
 */
#include "reminders/dated_reminder.hpp"

#include <string>

namespace quorvell::engine {

namespace {

// The local hour, on the chosen day, at which a dated reminder rings.
constexpr int kReminderHour = 9;
constexpr auto kSoonAfterNow = std::chrono::minutes(1);

}  // namespace

std::optional<std::chrono::sys_days> stored_day(const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  // Text shorter than ten characters comes back whole from substr, so the size check refuses it;
  // stoi below runs only on text that parse_iso_time accepted.
  const std::string text = value.get<std::string>().substr(0, 10);
  if (text.size() != 10 || !parse_iso_time(text)) return std::nullopt;
  const std::chrono::year_month_day date{
      std::chrono::year{std::stoi(text.substr(0, 4))},
      std::chrono::month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
      std::chrono::day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
  return std::chrono::sys_days{date};
}

std::chrono::sys_days local_day(Instant when) {
  const WallTime wall = local_wall_time(when);
  return std::chrono::sys_days{std::chrono::year_month_day{
      std::chrono::year{wall.year}, std::chrono::month{static_cast<unsigned>(wall.month)},
      std::chrono::day{static_cast<unsigned>(wall.day)}}};
}

std::optional<Instant> dated_reminder_moment(std::chrono::sys_days day, int days_before,
                                             Instant now) {
  // A day equal to today's local day still gets a moment; only earlier days give nullopt.
  if (day < local_day(now)) return std::nullopt;
  // For example, a day on the 14th with days_before 3 rings on the 11th at 09:00 local time.
  const std::chrono::year_month_day ring{day - std::chrono::days(days_before)};
  const Instant moment =
      instant_of_local({.year = static_cast<int>(ring.year()),
                        .month = static_cast<int>(static_cast<unsigned>(ring.month())),
                        .day = static_cast<int>(static_cast<unsigned>(ring.day())),
                        .hour = kReminderHour});
  if (moment > now) return moment;
  // A ring hour already behind `now`, such as a reminder set on the 13th for the 14th with
  // days_before 3, becomes one minute from now.
  return now + kSoonAfterNow;
}

}  // namespace quorvell::engine
