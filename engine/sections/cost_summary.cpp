/*
 * Builds the costs summary from the ledger and the software library. Each sum is grouped by
 * currency and weighted by that currency's worth in hundredths of a yuan into a 128-bit total. The
 * total is divided by the display currency's worth only at the end, so rounding happens once per
 * figure. cost_summary holds the database lock across all five queries, so every figure comes from
 * one state, and it passes the first query error up as its text.
 */
#include "sections/cost_summary.hpp"

#include "core/calendar.hpp"
#include "core/money.hpp"
#include "reminders/dated_reminder.hpp"
#include "sections/currencies.hpp"

namespace quorvell::engine {

namespace {

// Sums of minor units times rates can pass what 64 bits hold.
__extension__ typedef __int128 Wide;

// Both ends are inclusive in the BETWEEN below, so today plus 30 days spans 31 calendar days.
constexpr std::chrono::days kRenewalWindow{30};

// n ÷ d rounded half away from zero; d > 0.
std::int64_t rounded_quotient(Wide n, Wide d) {
  const Wide magnitude = (2 * (n < 0 ? -n : n) + d) / (2 * d);
  return static_cast<std::int64_t>(n < 0 ? -magnitude : magnitude);
}

// Σ minor units × the currency's value in hundredths of a yuan, over rows of `currency` and
// `cents`.
Wide worth_in_cny(const std::vector<Row>& rows) {
  Wide sum = 0;
  for (const auto& row : rows) {
    // A row with a null currency is counted as CNY.
    const std::string code =
        row["currency"].is_string() ? row["currency"].get<std::string>() : "CNY";
    // Worked example: 1000 USD cents × 725 = 725000. Divided by CNY's 100, that is 7250 cents, or
    // ¥72.50.
    sum += static_cast<Wide>(row["cents"].get<std::int64_t>()) * cny_hundredths(code);
  }
  return sum;
}

// `direction` is "in" or "out"; amounts are summed per currency, then weighted.
std::expected<Wide, std::string> ledger_worth(Database& db, const std::string& direction) {
  auto rows = db.query(
      "SELECT currency, SUM(amount) AS cents FROM cost_entries WHERE direction = ? GROUP BY "
      "currency",
      {direction});
  if (!rows) return std::unexpected(rows.error());
  return worth_in_cny(*rows);
}

// Deprecated entries and entries without a price are left out, so an unpriced subscription adds
// nothing.
std::expected<Wide, std::string> subscription_worth(Database& db, const std::string& cycle) {
  auto rows = db.query(
      "SELECT price_currency AS currency, SUM(price_amount) AS cents FROM software_items "
      "WHERE billing_cycle = ? AND status != 'deprecated' AND price_amount IS NOT NULL "
      "GROUP BY price_currency",
      {cycle});
  if (!rows) return std::unexpected(rows.error());
  return worth_in_cny(*rows);
}

std::expected<nlohmann::json, std::string> upcoming_renewals(Database& db, Instant now) {
  const auto today = local_day(now);
  // substr keeps the first ten characters, the YYYY-MM-DD day, so timestamps are compared by day
  // as text.
  auto rows = db.query(
      "SELECT id, name, price_amount, price_currency, substr(next_renewal_at, 1, 10) AS day "
      "FROM software_items WHERE status != 'deprecated' AND substr(next_renewal_at, 1, 10) BETWEEN "
      "? AND ? "
      "ORDER BY day, name",
      {day_text(today), day_text(today + kRenewalWindow)});
  if (!rows) return std::unexpected(rows.error());
  nlohmann::json renewals = nlohmann::json::array();
  for (const auto& row : *rows) {
    // Rows whose day does not parse are dropped instead of failing the whole summary.
    auto day = stored_day(row["day"]);
    if (!day) continue;
    renewals.push_back({{"id", row["id"]},
                        {"name", row["name"]},
                        {"price_amount", major_units(row["price_amount"].is_number_integer()
                                                         ? row["price_amount"].get<std::int64_t>()
                                                         : 0)},
                        {"price_currency", row["price_currency"]},
                        {"next_renewal_at", row["day"]},
                        {"days_left", (*day - today).count()}});
  }
  return renewals;
}

}  // namespace

std::expected<nlohmann::json, std::string> cost_summary(Database& db, const std::string& currency,
                                                        Instant now) {
  // The lock spans every query below; they run in sequence on the same database.
  auto lock = db.lock();
  // An unrecognised display code gets CNY's worth from cny_hundredths.
  const Wide display = cny_hundredths(currency);
  auto in = ledger_worth(db, "in");
  if (!in) return std::unexpected(in.error());
  auto out = ledger_worth(db, "out");
  if (!out) return std::unexpected(out.error());
  auto monthly = subscription_worth(db, "monthly");
  if (!monthly) return std::unexpected(monthly.error());
  auto yearly = subscription_worth(db, "yearly");
  if (!yearly) return std::unexpected(yearly.error());
  auto renewals = upcoming_renewals(db, now);
  if (!renewals) return std::unexpected(renewals.error());

  // net_balance is computed from these rounded values, so it always equals the shown total_in
  // minus the shown total_out.
  const std::int64_t total_in = rounded_quotient(*in, display);
  const std::int64_t total_out = rounded_quotient(*out, display);
  // Worked example: monthly 1000 CNY cents gives 100000 and yearly 12000 cents gives 1200000, so
  // year = 1200000 + 1200000 = 2400000. In CNY, annualized is 24000 cents and monthly is
  // 2400000/1200 = 2000 cents.
  const Wide year = 12 * *monthly + *yearly;
  return nlohmann::json{
      {"currency", currency},
      {"total_in", major_units(total_in)},
      {"total_out", major_units(total_out)},
      {"net_balance", major_units(total_in - total_out)},
      {"monthly_recurring_software", major_units(rounded_quotient(year, 12 * display))},
      {"annualized_software", major_units(rounded_quotient(year, display))},
      {"upcoming_renewals", std::move(*renewals)},
  };
}

}  // namespace quorvell::engine
