// The broker consensus of an asset's profile: distinct brokers of the period, rating buckets,
// the consensus with ties to the more cautious, and the target range with its upside.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sections/investing/broker_consensus.hpp"

namespace quorvell::engine::testing {
namespace {

using investing::BrokerReport;
using investing::Decimal;
using nlohmann::json;

BrokerReport report(const std::string& org, const std::string& rating, const char* target,
                    const char* low, const std::string& date) {
  return {.org_name = org,
          .rating = rating,
          .target_price = target ? Decimal::parse(target) : std::nullopt,
          .target_price_low = low ? Decimal::parse(low) : std::nullopt,
          .publish_date = date};
}

TEST(InvestConsensus, SummarisesTheBrokersOfThePeriod) {
  const std::vector<BrokerReport> reports = {
      report("中信证券", "买入", "2100", nullptr, "2026-12-01"),
      report("中信证券", "增持", "2000", nullptr,
             "2026-11-01"),  // older: its rating no longer counts
      report("华泰证券", "强烈推荐", "2200.5", "1900", "2026-10-15"),
      report("国泰君安", "增持", nullptr, nullptr, "2026-09-20"),
      report("招商证券", "谨慎推荐", "1800", nullptr, "2026-08-01"),
      report("老券商", "卖出", "900", nullptr, "2026-01-01"),  // before the period
  };
  const json summary = investing::forecast_summary(reports, Decimal::parse("1700"), "2026-06-17");
  EXPECT_EQ(summary["org_count"], 4);
  EXPECT_EQ(summary["buy_count"], 2);
  EXPECT_EQ(summary["add_count"], 2);
  EXPECT_EQ(summary["sell_count"], 0);
  EXPECT_EQ(summary["consensus_rating"], "增持");  // a 2:2 tie goes to the more cautious bucket
  EXPECT_EQ(summary["target_price_low"], json::parse("1800"));
  EXPECT_EQ(summary["target_price_high"], json::parse("2200.5"));
  // (2100 + 2000 + 2200.5 + 1800) / 4 = 2025.125; (2025.125 - 1700) / 1700 = 19.125 %.
  EXPECT_EQ(summary["target_price_avg"], json::parse("2025.125"));
  EXPECT_EQ(summary["upside_pct"], json::parse("19.13"));
}

TEST(InvestConsensus, LeavesOutWhatItCannotKnow) {
  const json none = investing::forecast_summary({}, std::nullopt, "2026-06-17");
  EXPECT_EQ(none["org_count"], 0);
  EXPECT_TRUE(none["consensus_rating"].is_null());
  EXPECT_TRUE(none["target_price_avg"].is_null());
  const json unpriced = investing::forecast_summary(
      {report("甲", "跑赢行业", "10", nullptr, "2026-12-01")}, std::nullopt, "2026-06-17");
  EXPECT_EQ(unpriced["org_count"], 1);
  EXPECT_TRUE(unpriced["consensus_rating"].is_null());  // a rating word outside the table
  EXPECT_EQ(unpriced["target_price_avg"], json::parse("10"));
  EXPECT_TRUE(unpriced["upside_pct"].is_null());
}

}  // namespace
}  // namespace quorvell::engine::testing
