#include "sections/renewal_roll.hpp"

#include "core/calendar.hpp"
#include "core/log.hpp"
#include "reminders/dated_reminder.hpp"

namespace quorvell::engine {

namespace {

using namespace std::chrono;

sys_days on_anchor_day(year_month in_month, unsigned anchor_day) {
  const auto month_days = static_cast<unsigned>((in_month / last).day());
  return sys_days{in_month / day{std::min(anchor_day, month_days)}};
}

}  // namespace

unsigned renewal_anchor(sys_days renewal, std::optional<unsigned> anchor_day) {
  const year_month_day date{renewal};
  const bool valid = anchor_day && *anchor_day >= 1 && *anchor_day <= 31;
  if (valid && on_anchor_day(date.year() / date.month(), *anchor_day) == renewal)
    return *anchor_day;
  return static_cast<unsigned>(date.day());
}

std::optional<sys_days> rolled_renewal(sys_days renewal, unsigned anchor_day,
                                       const std::string& cycle, sys_days today) {
  if (renewal >= today) return std::nullopt;
  int step = 0;
  if (cycle == "monthly") step = 1;
  if (cycle == "yearly") step = 12;
  if (step == 0) return std::nullopt;
  const year_month_day date{renewal};
  const year_month start = date.year() / date.month();
  if (anchor_day < 1 || anchor_day > 31) anchor_day = static_cast<unsigned>(date.day());
  for (int cycles = 1;; ++cycles) {
    const sys_days next = on_anchor_day(start + months(step * cycles), anchor_day);
    if (next >= today) return next;
  }
}

std::expected<std::size_t, ApiError> roll_renewals_forward(RecordWriter& software, Instant now) {
  const sys_days today = local_day(now);
  Database& db = software.store().database();
  Transaction transaction(db);
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  auto rows = db.query(
      "SELECT id, billing_cycle, next_renewal_at, renewal_anchor_day FROM software_items "
      "WHERE billing_cycle IN ('monthly', 'yearly') AND substr(next_renewal_at, 1, 10) < ?",
      {day_text(today)});
  if (!rows) return std::unexpected(internal_error(rows.error()));
  nlohmann::json ids = nlohmann::json::array();
  std::vector<PendingEvent> events;
  for (const auto& row : *rows) {
    auto renewal = stored_day(row["next_renewal_at"]);
    if (!renewal) continue;
    const unsigned anchor = row["renewal_anchor_day"].is_number_integer()
                                ? row["renewal_anchor_day"].get<unsigned>()
                                : 0;
    auto next = rolled_renewal(*renewal, anchor, row["billing_cycle"].get<std::string>(), today);
    if (!next) continue;
    auto written =
        software.write(row["id"].get<std::string>(), {{"next_renewal_at", day_text(*next)}});
    if (!written) return std::unexpected(written.error());
    ids.push_back(row["id"]);
    // The entry's own event is announced once for all of them, below.
    for (auto& pending : written->events) {
      if (!pending.event.starts_with("software.")) events.push_back(std::move(pending));
    }
  }
  if (auto committed = transaction.commit(); !committed)
    return std::unexpected(internal_error(committed.error()));
  if (ids.empty()) return 0;
  events.insert(events.begin(), PendingEvent{"software.updated", {{"ids", ids}}});
  software.announce(events);
  return ids.size();
}

void RenewalRoller::start() {
  thread_ = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
}

void RenewalRoller::stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}

void RenewalRoller::run(std::stop_token stop) {
  while (!stop.stop_requested()) {
    const Instant now = now_instant();
    if (auto rolled = roll_renewals_forward(*software_, now); !rolled) {
      log_line("rolling software renewals forward: " + rolled.error().message.en);
    }
    // A second past midnight, so that the new day has begun in the local zone.
    const auto next = local_day_of(now).end + seconds(1);
    std::unique_lock lock(mutex_);
    wake_.wait_until(lock, stop, system_clock::time_point(next), [] { return false; });
  }
}

}  // namespace quorvell::engine
