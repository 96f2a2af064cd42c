// The business sections' rules one by one: the password guard, when a dated reminder rings,
// renewals moved forward by whole cycles, and the renewals window of the costs summary, each at
// a chosen moment.
#include <gtest/gtest.h>

#include "api/record_writer.hpp"
#include "core/calendar.hpp"
#include "core/clock.hpp"
#include "local_zone.hpp"
#include "reminders/dated_reminder.hpp"
#include "sections/cost_summary.hpp"
#include "sections/costs.hpp"
#include "sections/password_guard.hpp"
#include "sections/renewal_roll.hpp"
#include "sections/software.hpp"
#include "storage/schema.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using namespace std::chrono;

sys_days day_of(const std::string& text) {
  return stored_day(text).value();
}

Instant at(const std::string& iso) {
  return parse_iso_time(iso).value();
}

TEST(PasswordGuard, RefusesSecretsAndPassesTheirNearMisses) {
  const std::vector<std::pair<std::string, bool>> table = {
      {"password: hunter2", true},
      {"me@x.com PWD=abc", true},
      {"Secret：s3", true},
      {"密码：123456", true},
      {"Wi-Fi密码=abc", true},
      {"口令: 芝麻开门", true},
      {"https://me:hunter2@mail.example", true},
      {"sk-proj-AbCdEfGhIjKlMnOpQrStUv12", true},
      {"ghp_0123456789abcdefghijABCDEFGHIJ0123", true},
      {"AKIAABCDEFGHIJKLMNOP", true},
      {"m***@gmail.com", false},
      {"bitwarden://item/3f1e-77aa", false},
      {"https://me@mail.example/login", false},
      {"password manager", false},
      {"password:", false},
      {"bypass: yes", false},
      {"compass=north", false},
      {"sk-short", false},
      {"密码库 URI", false},
      {"Tailscale", false},
  };
  for (const auto& [text, secret] : table) EXPECT_EQ(looks_like_secret(text), secret) << text;
}

TEST(DatedReminders, RingAtNineLocalOrSoonWhileTheDayHasNotPassed) {
  LocalZone zone("Asia/Shanghai");
  struct Case {
    std::string day;
    int days_before;
    std::string now;
    std::optional<std::string> rings;
  };
  const std::vector<Case> table = {
      {"2027-03-10", 0, "2027-03-01T12:00:00+08:00", "2027-03-10T09:00:00+08:00"},
      {"2027-03-10", 7, "2027-03-01T12:00:00+08:00", "2027-03-03T09:00:00+08:00"},
      // Nine o'clock passed today, or the notice day passed: one minute from now.
      {"2027-03-10", 0, "2027-03-10T10:00:00+08:00", "2027-03-10T10:01:00+08:00"},
      {"2027-03-10", 7, "2027-03-08T08:00:00+08:00", "2027-03-08T08:01:00+08:00"},
      // 01:00 local is the previous UTC day; the local day counts.
      {"2027-03-10", 0, "2027-03-10T01:00:00+08:00", "2027-03-10T09:00:00+08:00"},
      {"2027-03-09", 0, "2027-03-10T00:30:00+08:00", std::nullopt},
  };
  for (const auto& c : table) {
    auto rings = dated_reminder_moment(day_of(c.day), c.days_before, at(c.now));
    ASSERT_EQ(rings.has_value(), c.rings.has_value()) << c.day << " at " << c.now;
    if (rings) {
      EXPECT_EQ(iso_local(*rings), *c.rings) << c.day << " at " << c.now;
    }
  }
}

TEST(RenewalRoll, AdvancesByWholeCyclesFromTheAnchorDay) {
  struct Case {
    std::string renewal;
    unsigned anchor;
    std::string cycle;
    std::string today;
    std::optional<std::string> next;
  };
  const std::vector<Case> table = {
      {"2027-01-31", 31, "monthly", "2027-02-01", "2027-02-28"},
      {"2027-02-28", 31, "monthly", "2027-03-01", "2027-03-31"},
      {"2027-01-15", 15, "monthly", "2027-04-20", "2027-05-15"},
      {"2027-01-15", 15, "monthly", "2027-04-15", "2027-04-15"},
      {"2028-02-29", 29, "yearly", "2028-03-01", "2029-02-28"},
      {"2031-02-28", 29, "yearly", "2031-12-01", "2032-02-29"},
      {"2027-12-31", 31, "monthly", "2028-01-01", "2028-01-31"},
      {"2027-01-15", 15, "one_time", "2027-04-20", std::nullopt},
      {"2027-05-15", 15, "monthly", "2027-05-15", std::nullopt},
  };
  for (const auto& c : table) {
    auto next = rolled_renewal(day_of(c.renewal), c.anchor, c.cycle, day_of(c.today));
    ASSERT_EQ(next.has_value(), c.next.has_value()) << c.renewal << " " << c.cycle;
    if (next) {
      EXPECT_EQ(day_text(*next), *c.next) << c.renewal << " " << c.cycle << " " << c.today;
    }
  }
  EXPECT_EQ(renewal_anchor(day_of("2027-02-28"), 31u), 31u) << "the anchor's day in a short month";
  EXPECT_EQ(renewal_anchor(day_of("2027-03-12"), 31u), 12u) << "a date the user chose";
  EXPECT_EQ(renewal_anchor(day_of("2027-03-12"), std::nullopt), 12u);
}

class LibraryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::move(Database::open(home_.path() / "quorvell.db").value());
    ASSERT_TRUE(migrate_core_schema(*db_));
    software_ = std::make_shared<CollectionStore>(*db_, ids_, software_collection_);
    costs_ = std::make_shared<CollectionStore>(*db_, ids_, cost_collection_);
    ASSERT_TRUE(software_->ensure_table());
    ASSERT_TRUE(costs_->ensure_table());
    writer_ = std::make_shared<RecordWriter>(
        software_, [this](const std::string& event, const nlohmann::json& payload) {
          events_.push_back({{"event", event}, {"payload", payload}});
        });
  }

  std::string add(nlohmann::json entry) {
    entry.merge_patch({{"category", "dev"},
                       {"status", entry.value("status", "active")},
                       {"price_currency", "CNY"}});
    return software_->insert(entry).value()["id"];
  }

  LocalZone zone_{"Asia/Shanghai"};
  TempDir home_;
  std::unique_ptr<Database> db_;
  RecordIdGenerator ids_;
  Collection software_collection_ = software_collection();
  Collection cost_collection_ = cost_collection();
  std::shared_ptr<CollectionStore> software_;
  std::shared_ptr<CollectionStore> costs_;
  std::shared_ptr<RecordWriter> writer_;
  std::vector<nlohmann::json> events_;
};

TEST_F(LibraryFixture, RenewalsWithinThirtyDaysAreListedByDate) {
  add({{"name", "day 31"}, {"next_renewal_at", "2027-04-01"}, {"price_amount", 5}});
  add({{"name", "day 30"},
       {"next_renewal_at", "2027-03-31T23:00:00+08:00"},
       {"price_amount", 12.5}});
  add({{"name", "day 0"}, {"next_renewal_at", "2027-03-01"}});
  add({{"name", "yesterday"}, {"next_renewal_at", "2027-02-28"}});
  add({{"name", "dropped"}, {"next_renewal_at", "2027-03-05"}, {"status", "deprecated"}});
  auto summary = cost_summary(*db_, "CNY", at("2027-03-01T23:30:00+08:00")).value();
  const auto& renewals = summary["upcoming_renewals"];
  ASSERT_EQ(renewals.size(), 2u) << renewals;
  EXPECT_EQ(renewals[0]["name"], "day 0");
  EXPECT_EQ(renewals[0]["days_left"], 0);
  EXPECT_EQ(renewals[1]["name"], "day 30");
  EXPECT_EQ(renewals[1]["days_left"], 30);
  EXPECT_EQ(renewals[1]["next_renewal_at"], "2027-03-31");
  EXPECT_EQ(renewals[1]["price_amount"], 12.5);
}

TEST_F(LibraryFixture, PassedRenewalsRollForwardTogetherWithOneEvent) {
  const std::string month_end = add({{"name", "monthly"},
                                     {"billing_cycle", "monthly"},
                                     {"next_renewal_at", "2027-01-31"},
                                     {"renewal_anchor_day", 31}});
  const std::string leap = add({{"name", "yearly"},
                                {"billing_cycle", "yearly"},
                                {"next_renewal_at", "2028-02-29"},
                                {"renewal_anchor_day", 29}});
  const std::string once =
      add({{"name", "once"}, {"billing_cycle", "one_time"}, {"next_renewal_at", "2027-01-01"}});
  auto renewal = [this](const std::string& id) {
    return software_->get(id).value().value()["next_renewal_at"];
  };

  EXPECT_EQ(roll_renewals_forward(*writer_, at("2027-02-01T00:00:01+08:00")).value(), 1u);
  EXPECT_EQ(renewal(month_end), "2027-02-28");
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["event"], "software.updated");
  EXPECT_EQ(events_[0]["payload"]["ids"], nlohmann::json::array({month_end}));

  EXPECT_EQ(roll_renewals_forward(*writer_, at("2028-03-01T08:00:00+08:00")).value(), 2u);
  EXPECT_EQ(renewal(month_end), "2028-03-31") << "back on the 31st after a short month";
  EXPECT_EQ(renewal(leap), "2029-02-28");
  EXPECT_EQ(renewal(once), "2027-01-01");
  EXPECT_EQ(events_.size(), 2u);
  EXPECT_EQ(roll_renewals_forward(*writer_, at("2028-03-01T09:00:00+08:00")).value(), 0u);
  EXPECT_EQ(events_.size(), 2u) << "nothing moved, nothing announced";
}

}  // namespace
}  // namespace quorvell::engine::testing
