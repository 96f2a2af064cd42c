/*
 * Builds a stock profile's broker consensus from report rows. One pass over the reports within the
 * window keeps each broker's newest report and accumulates the target range and sum. A second pass
 * counts each broker's newest rating into five fixed buckets. The consensus, mean and upside are
 * then derived, and everything is written as JSON numbers or nulls.
 */
#include "sections/investing/broker_consensus.hpp"

#include <array>
#include <map>
#include <nlohmann/json.hpp>

namespace quorvell::engine::investing {

namespace {

struct Bucket {
  const char* key;    // the summary's "<key>_count"
  const char* label;  // the consensus as the page shows it
  std::array<const char*, 2> words;
};
// From the most cautious to the least, so that a tie goes to the earlier.
constexpr std::array buckets{
    Bucket{"sell", "卖出", {"卖出", nullptr}},   Bucket{"reduce", "减持", {"减持", nullptr}},
    Bucket{"neutral", "中性", {"中性", "持有"}}, Bucket{"add", "增持", {"增持", "谨慎推荐"}},
    Bucket{"buy", "买入", {"买入", "强烈推荐"}},
};

// Ratings match only exactly; null padding is skipped. An unknown rating falls in no bucket, yet
// its broker still counts in org_count.
std::optional<std::size_t> bucket_of(const std::string& rating) {
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    for (const char* word : buckets[i].words) {
      if (word != nullptr && rating == word) return i;
    }
  }
  return std::nullopt;
}

}  // namespace

nlohmann::json forecast_summary(const std::vector<BrokerReport>& reports,
                                const std::optional<Decimal>& price, const std::string& since) {
  std::map<std::string, const BrokerReport*> newest_by_broker;
  std::optional<Decimal> low, high, sum;
  long long targets = 0;
  for (const auto& report : reports) {
    // "YYYY-MM-DD" strings order correctly as plain strings; reports without a broker name are
    // ignored entirely.
    if (report.publish_date < since || report.org_name.empty()) continue;
    auto& newest = newest_by_broker[report.org_name];
    // On equal dates the report seen first stays the newest.
    if (newest == nullptr || newest->publish_date < report.publish_date) newest = &report;
    // Targets come from every report in the window, not only each broker's newest one.
    if (!report.target_price) continue;
    // A report's low end is its target_price_low when present, otherwise its single target.
    const Decimal floor = report.target_price_low.value_or(*report.target_price);
    if (!low || floor < *low) low = floor;
    if (!high || *report.target_price > *high) high = *report.target_price;
    sum = sum ? sum->plus(*report.target_price) : report.target_price;
    ++targets;
  }
  std::array<int, buckets.size()> counts{};
  for (const auto& [broker, report] : newest_by_broker) {
    if (auto bucket = bucket_of(report->rating)) ++counts[*bucket];
  }
  std::optional<std::size_t> consensus;
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    // Strict greater-than keeps the earlier, more cautious bucket on a tie: neutral 2 and buy 2
    // give neutral. All counts zero give a null consensus.
    if (counts[i] > 0 && (!consensus || counts[i] > counts[*consensus])) consensus = i;
  }
  const std::optional<Decimal> mean = sum ? sum->divided_by(Decimal::of(targets)) : std::nullopt;
  std::optional<Decimal> upside;
  // No upside without a mean, or with a missing or zero price. A mean of 110 over a price of 100
  // gives 10/100×100 = 10.
  if (mean && price && !price->is_zero()) {
    if (auto gain = mean->minus(*price)) {
      if (auto ratio = gain->divided_by(*price)) upside = ratio->times(Decimal::of(100));
    }
  }
  nlohmann::json summary = {
      {"target_price_low", json_or_null(low, 4)},
      {"target_price_high", json_or_null(high, 4)},
      {"target_price_avg", json_or_null(mean, 4)},
      {"upside_pct", json_or_null(upside, 2)},
      {"consensus_rating",
       consensus ? nlohmann::json(buckets[*consensus].label) : nlohmann::json()},
      {"period_label", "近180天"},
      {"org_count", newest_by_broker.size()},
  };
  // Every bucket gets its key, such as "buy_count", even when zero.
  for (std::size_t i = 0; i < buckets.size(); ++i)
    summary[std::string(buckets[i].key) + "_count"] = counts[i];
  return summary;
}

}  // namespace quorvell::engine::investing
