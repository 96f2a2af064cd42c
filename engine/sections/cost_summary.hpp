#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "core/local_time.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// The costs summary in the display currency `currency` (a currency_code): the ledger's
// `total_in`, `total_out` and `net_balance`, the software library's `monthly_recurring_software`
// and `annualized_software` (monthly and yearly entries not deprecated), and
// `upcoming_renewals` (entries not deprecated renewing from today to 30 days after, by date,
// with `days_left`). Sums are taken in whole minor units times the rates and divided once, so
// they are exact in any order; `net_balance` is the rounded in minus the rounded out.
[[nodiscard]] std::expected<nlohmann::json, std::string> cost_summary(Database& db,
                                                                      const std::string& currency,
                                                                      Instant now);

}  // namespace quorvell::engine
