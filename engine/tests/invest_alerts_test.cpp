// Price levels in plan rules, and when a price has reached one.
#include <gtest/gtest.h>

#include "sections/investing/alert_rules.hpp"

namespace quorvell::engine::testing {
namespace {

using investing::AlertSide;
using investing::Decimal;

TEST(InvestAlerts, FindsTheOnePriceLevelOfARule) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"跌破1650止损", "1650"},
      {"stop below 12.35", "12.35"},
      {"目标价 2100 元", "2100"},
      {"跌破1650或回撤-8%", "1650"},  // the percentage is no level
      {"回撤-8%止损", std::nullopt},
      {"跌破20日均线", std::nullopt},
      {"持有3个月", std::nullopt},
      {"涨到2倍", std::nullopt},
      {"回撤 8 ％", std::nullopt},
      {"1650 或 1700", std::nullopt},  // two levels: which one is meant is unclear
      {"看情况", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [rule, level] : cases) {
    const auto found = investing::rule_level(rule);
    ASSERT_EQ(found.has_value(), level.has_value()) << rule;
    if (found) {
      EXPECT_EQ(found->text(), *level) << rule;
    }
  }
}

TEST(InvestAlerts, ComparesPricesWithLevelsExactly) {
  const Decimal level = *Decimal::parse("10.1");
  struct Case {
    AlertSide side;
    std::string price;
    bool reached;
  };
  const std::vector<Case> cases = {
      {AlertSide::stop, "10.1", true},       {AlertSide::stop, "10.0999", true},
      {AlertSide::stop, "10.1001", false},   {AlertSide::target, "10.1", true},
      {AlertSide::target, "10.0999", false}, {AlertSide::target, "11", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(investing::level_reached(c.side, *Decimal::parse(c.price), level), c.reached)
        << c.price;
  }
}

}  // namespace
}  // namespace quorvell::engine::testing
