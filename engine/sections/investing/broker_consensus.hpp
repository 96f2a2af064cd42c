#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sections/investing/decimal.hpp"

namespace quorvell::engine::investing {

// A broker's report as the profile keeps it.
struct BrokerReport {
  std::string org_name;
  std::string rating;
  std::optional<Decimal> target_price;
  std::optional<Decimal> target_price_low;
  // "YYYY-MM-DD".
  std::string publish_date;
};

// The profile's `forecast_summary` of `reports` published on or after `since` ("YYYY-MM-DD"):
// the distinct brokers, each counted once by its newest rating in the buckets buy (买入,
// 强烈推荐), add (增持, 谨慎推荐), neutral (中性, 持有), reduce (减持) and sell (卖出); the
// consensus is the largest bucket, a tie going to the more cautious one; the lowest, highest and
// mean target (four decimals) and the mean's upside over `price` in percent (two decimals).
[[nodiscard]] nlohmann::json forecast_summary(const std::vector<BrokerReport>& reports,
                                              const std::optional<Decimal>& price,
                                              const std::string& since);

}  // namespace quorvell::engine::investing
