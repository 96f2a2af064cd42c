/*
 * Works out a mistake's review state after one review, scheduling every review at a fixed local
 * evening hour. evening_in_days turns `now` into a local calendar date, adds days with sys_days
 * arithmetic and rebuilds 19:00 local time as ISO text. after_review counts consecutive passes and
 * picks the delay from that count.
 */
#include "sections/study/review_schedule.hpp"

#include "core/clock.hpp"

namespace quorvell::engine::study {

namespace {

constexpr int kPassesToMaster = 3;
constexpr int kEveningHour = 19;

}  // namespace

std::string evening_in_days(Instant now, int days) {
  const WallTime today = local_wall_time(now);
  // Adding days to sys_days rolls months and years over: a local date of January 31 plus one day
  // gives February 1.
  const auto date = std::chrono::sys_days(std::chrono::year_month_day(
                        std::chrono::year(today.year), std::chrono::month(static_cast<unsigned>(today.month)),
                        std::chrono::day(static_cast<unsigned>(today.day)))) +
                    std::chrono::days(days);
  const std::chrono::year_month_day then(date);
  const Instant evening = instant_of_local({.year = static_cast<int>(then.year()),
                                            .month = static_cast<int>(static_cast<unsigned>(then.month())),
                                            .day = static_cast<int>(static_cast<unsigned>(then.day())),
                                            .hour = kEveningHour,
                                            .minute = 0,
                                            .second = 0});
  return iso_local(evening);
}

nlohmann::json after_review(const nlohmann::json& mistake, bool passed, Instant now) {
  // A failure resets the streak to 0 and sets the next review for tomorrow evening.
  if (!passed) return {{"mastery_status", "unmastered"}, {"review_count", 0}, {"next_review_at", evening_in_days(now, 1)}};
  const int passes = mistake.value("review_count", 0) + 1;
  if (passes >= kPassesToMaster) return {{"mastery_status", "mastered"}, {"review_count", passes}, {"next_review_at", nullptr}};
  // Passes go 1 → in 2 days, 2 → in 4 days, and the third pass is handled as mastered above. A
  // missing `review_count` counts as 0.
  return {{"mastery_status", "reviewing"}, {"review_count", passes}, {"next_review_at", evening_in_days(now, passes == 1 ? 2 : 4)}};
}

}  // namespace quorvell::engine::study
