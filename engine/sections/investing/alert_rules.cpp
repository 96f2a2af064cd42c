/*
 * Reads a plan rule's single price and compares prices against it. rule_level scans digit runs
 * with an optional decimal part. It drops each run followed by a ratio, multiple or time mark, and
 * accepts the rule only when exactly one number is left.
 */
#include "sections/investing/alert_rules.hpp"

#include <array>
#include <cctype>
#include <string_view>
#include <vector>

namespace quorvell::engine::investing {

namespace {

// What after a number makes it a ratio, a multiple or a span of time rather than a price.
constexpr std::array not_a_price_after{"%",  "％", "倍",   "日",   "天", "周", "月",
                                       "年", "个", "分钟", "小时", "秒", "h",  "d"};

bool is_digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Blanks before the mark are skipped, so "20 日" is refused like "20日".
bool price_follows(std::string_view rest) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  for (std::string_view mark : not_a_price_after) {
    if (rest.starts_with(mark)) return false;
  }
  return true;
}

}  // namespace

std::optional<Decimal> rule_level(const std::string& rule) {
  std::vector<Decimal> levels;
  for (std::size_t at = 0; at < rule.size();) {
    if (!is_digit(rule[at])) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < rule.size() && is_digit(rule[at])) ++at;
    // The decimal point counts only before a digit: "1650." reads as 1650.
    if (at + 1 < rule.size() && rule[at] == '.' && is_digit(rule[at + 1])) {
      ++at;
      while (at < rule.size() && is_digit(rule[at])) ++at;
    }
    // A refused number is not counted toward the limit of one.
    if (!price_follows(std::string_view(rule).substr(at))) continue;
    if (auto number = Decimal::parse(std::string_view(rule).substr(start, at - start)))
      levels.push_back(*number);
  }
  // "跌破1650止损，-8%" keeps 1650 alone (8 is refused and the minus sign is never read); two prices
  // yield nothing.
  if (levels.size() != 1) return std::nullopt;
  return levels.front();
}

bool level_reached(AlertSide side, const Decimal& price, const Decimal& level) {
  return side == AlertSide::stop ? price <= level : price >= level;
}

}  // namespace quorvell::engine::investing
