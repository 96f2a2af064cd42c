// Times and repeat rules in the machine's zone: parsing, daylight saving changes, rule limits.
#include "reminders/repeat_rule.hpp"

#include <gtest/gtest.h>

#include "core/clock.hpp"
#include "core/local_time.hpp"
#include "local_zone.hpp"

namespace quorvell::engine::testing {
namespace {

// The first `count` occurrences of `rule` from `anchor`, as local ISO texts.
std::vector<std::string> occurrences(const std::string& rule, const WallTime& anchor,
                                     std::size_t count) {
  std::vector<std::string> found;
  // Starting one second before the anchor's instant lets the first step report the anchor itself
  // as the next occurrence; each later pass then looks past the occurrence it found last.
  Instant after = instant_of_local(anchor) - std::chrono::seconds(1);
  while (found.size() < count) {
    // The rule text is checked and normalised again on every pass, so every rule given to this
    // helper must be one the checker accepts, or `.value()` has nothing to give.
    const RuleStep step = step_repeat_rule(checked_repeat_rule(rule).value(), anchor, after);
    // A rule that has run out, through COUNT or UNTIL, yields no next occurrence, so fewer than
    // `count` texts come back; the COUNT and UNTIL checks further down depend on this early stop.
    if (!step.next) break;
    found.push_back(iso_local(*step.next));
    // The found instant becomes the new lower bound, so the following step looks for the
    // occurrence after this one.
    after = *step.next;
  }
  return found;
}

// Each case pairs an input text with its expected rendering in the zone set below, or nullopt
// where parsing must fail. Texts with Z or an offset name one fixed instant, with or without
// seconds, fractions and a colon in the offset. Texts without an offset are read as local wall
// time: a time missing in spring moves forward (02:30 becomes 03:30 +02:00), and a time that
// repeats in autumn takes the earlier, summer offset.
TEST(LocalTime, ParsesIsoTextsIntoInstants) {
  // Every expected rendering below assumes this zone is in effect while `zone` lives.
  LocalZone zone("Europe/Berlin");
  struct Case {
    std::string text;
    std::optional<std::string> local;
  };
  const std::vector<Case> cases = {
      {"2026-12-14T08:30:00Z", "2026-12-14T09:30:00+01:00"},
      {"2026-12-14T08:30:00.123Z", "2026-12-14T09:30:00+01:00"},
      {"2026-12-14T16:30:00+08:00", "2026-12-14T09:30:00+01:00"},
      {"2026-12-14T16:30+0800", "2026-12-14T09:30:00+01:00"},
      {"2026-07-01 12:00", "2026-07-01T12:00:00+02:00"},
      {"2026-07-01", "2026-07-01T00:00:00+02:00"},
      {"2026-03-29T02:30:00", "2026-03-29T03:30:00+02:00"},
      {"2026-10-25T02:30:00", "2026-10-25T02:30:00+02:00"},
      {"1970-01-01T00:00:00Z", "1970-01-01T01:00:00+01:00"},
      {"tomorrow", std::nullopt},
      {"", std::nullopt},
      {"2026-02-30T10:00:00Z", std::nullopt},
      {"2026-12-14T24:00:00Z", std::nullopt},
      {"2026-12-14T10:00:00+25:00", std::nullopt},
      {"2026-12-14T10:00:00Zjunk", std::nullopt},
      {"1969-12-31T23:59:59Z", std::nullopt},
      {"2101-01-01T00:00:00Z", std::nullopt},
      {"12/14/2026", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = parse_iso_time(c.text);
    // ASSERT rather than EXPECT: if a text parsed where nullopt was expected, dereferencing
    // `c.local` below would be undefined, so the test stops here instead.
    ASSERT_EQ(parsed.has_value(), c.local.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(iso_local(*parsed), *c.local) << c.text;
    }
  }
}

// Checking upper-cases the rule, drops a leading RRULE: prefix and the spaces around it, and
// returns the normalised text. Frequencies finer than hourly get one English message, and texts
// with no known FREQ, including an empty rule, get another.
TEST(RepeatRule, AcceptsRfc5545RulesHourlyToYearly) {
  EXPECT_EQ(checked_repeat_rule("RRULE:freq=weekly;byday=mo,we").value(),
            "FREQ=WEEKLY;BYDAY=MO,WE");
  EXPECT_EQ(checked_repeat_rule(" FREQ=HOURLY;INTERVAL=2 ").value(), "FREQ=HOURLY;INTERVAL=2");
  EXPECT_EQ(checked_repeat_rule("FREQ=YEARLY").value(), "FREQ=YEARLY");
  for (const char* rule : {"FREQ=MINUTELY", "FREQ=SECONDLY;COUNT=2"}) {
    auto refused = checked_repeat_rule(rule);
    ASSERT_FALSE(refused) << rule;
    EXPECT_EQ(refused.error().en, "Field rrule may repeat at most hourly.");
  }
  for (const char* rule : {"", "nonsense", "FREQ=FORTNIGHTLY", "COUNT=3", "RRULE:"}) {
    auto refused = checked_repeat_rule(rule);
    ASSERT_FALSE(refused) << rule;
    EXPECT_EQ(refused.error().en, "Field rrule is not a valid repeat rule.");
  }
}

// Daily occurrences keep the anchor's wall-clock time while the zone's offset changes beneath
// them.
TEST(RepeatRule, WallTimeHoldsAcrossDaylightSavingChanges) {
  {
    LocalZone zone("Europe/Berlin");
    // Across the spring change the clock still reads 09:00 while the offset moves from +01:00 to
    // +02:00, so only 23 hours separate the first two occurrences.
    EXPECT_EQ(occurrences("FREQ=DAILY", {2026, 3, 28, 9, 0, 0}, 3),
              (std::vector<std::string>{"2026-03-28T09:00:00+01:00", "2026-03-29T09:00:00+02:00",
                                        "2026-03-30T09:00:00+02:00"}));
    // Across the autumn change the offset goes back from +02:00 to +01:00, so 25 hours separate
    // the first two occurrences.
    EXPECT_EQ(occurrences("FREQ=DAILY", {2026, 10, 24, 9, 0, 0}, 3),
              (std::vector<std::string>{"2026-10-24T09:00:00+02:00", "2026-10-25T09:00:00+01:00",
                                        "2026-10-26T09:00:00+01:00"}));
    // 02:30 does not exist on the spring day: the offset before the change gives 03:30.
    EXPECT_EQ(occurrences("FREQ=DAILY", {2026, 3, 28, 2, 30, 0}, 3),
              (std::vector<std::string>{"2026-03-28T02:30:00+01:00", "2026-03-29T03:30:00+02:00",
                                        "2026-03-30T02:30:00+02:00"}));
    // 02:30 happens twice on the autumn day: it fires once, the earlier time.
    EXPECT_EQ(occurrences("FREQ=DAILY", {2026, 10, 24, 2, 30, 0}, 3),
              (std::vector<std::string>{"2026-10-24T02:30:00+02:00", "2026-10-25T02:30:00+02:00",
                                        "2026-10-26T02:30:00+01:00"}));
  }
  {
    // This zone changes on other days than the first one, with offsets of -05:00 and -04:00, and
    // the same rules must hold.
    LocalZone zone("America/New_York");
    EXPECT_EQ(occurrences("FREQ=DAILY", {2026, 3, 7, 9, 0, 0}, 3),
              (std::vector<std::string>{"2026-03-07T09:00:00-05:00", "2026-03-08T09:00:00-04:00",
                                        "2026-03-09T09:00:00-04:00"}));
    EXPECT_EQ(occurrences("FREQ=DAILY", {2026, 10, 31, 9, 0, 0}, 3),
              (std::vector<std::string>{"2026-10-31T09:00:00-04:00", "2026-11-01T09:00:00-05:00",
                                        "2026-11-02T09:00:00-05:00"}));
    // 02:30 is missing on this zone's spring change day too, so that occurrence moves forward to
    // 03:30 -04:00.
    EXPECT_EQ(occurrences("FREQ=DAILY", {2026, 3, 7, 2, 30, 0}, 2),
              (std::vector<std::string>{"2026-03-07T02:30:00-05:00", "2026-03-08T03:30:00-04:00"}));
    // 01:30 happens twice on this zone's autumn change day; it fires once, at the earlier -04:00
    // reading.
    EXPECT_EQ(occurrences("FREQ=DAILY", {2026, 10, 31, 1, 30, 0}, 3),
              (std::vector<std::string>{"2026-10-31T01:30:00-04:00", "2026-11-01T01:30:00-04:00",
                                        "2026-11-02T01:30:00-05:00"}));
  }
}

// Month lengths, and the limits a rule sets through COUNT and UNTIL.
TEST(RepeatRule, MonthEndsCountAndUntil) {
  LocalZone zone("America/New_York");
  // An anchor on the 31st skips every month without a 31st instead of moving to that month's last
  // day, so four occurrences span seven months.
  EXPECT_EQ(occurrences("FREQ=MONTHLY", {2026, 1, 31, 9, 0, 0}, 4),
            (std::vector<std::string>{"2026-01-31T09:00:00-05:00", "2026-03-31T09:00:00-04:00",
                                      "2026-05-31T09:00:00-04:00", "2026-07-31T09:00:00-04:00"}));
  // COUNT includes the anchor itself: asking for ten occurrences yields only three.
  EXPECT_EQ(occurrences("FREQ=DAILY;COUNT=3", {2026, 1, 1, 8, 0, 0}, 10).size(), 3u);
  // UNTIL is compared as local time, so five daily 08:00 occurrences, from the first day to the
  // fifth, all come before its 23:59:59 limit.
  EXPECT_EQ(occurrences("FREQ=DAILY;UNTIL=20260105T235959", {2026, 1, 1, 8, 0, 0}, 10).size(), 5u);

  // Several occurrences missed: the latest due one and the next, counted from the anchor.
  const auto rule = checked_repeat_rule("FREQ=DAILY;COUNT=5").value();
  // The lower bound here is noon on the third day. The step reports the latest occurrence before
  // it as due and the first one after it as next, both counted from the anchor.
  const RuleStep late =
      step_repeat_rule(rule, {2026, 1, 1, 8, 0, 0}, *parse_iso_time("2026-01-03T12:00:00"));
  EXPECT_EQ(iso_local(late.latest_due.value()), "2026-01-03T08:00:00-05:00");
  EXPECT_EQ(iso_local(late.next.value()), "2026-01-04T08:00:00-05:00");
  // After the fifth and last COUNT occurrence has passed, that last one is still reported as due,
  // but there is no next.
  const RuleStep ended =
      step_repeat_rule(rule, {2026, 1, 1, 8, 0, 0}, *parse_iso_time("2026-02-01T00:00:00"));
  EXPECT_EQ(iso_local(ended.latest_due.value()), "2026-01-05T08:00:00-05:00");
  EXPECT_FALSE(ended.next);
}

}  // namespace
}  // namespace quorvell::engine::testing
