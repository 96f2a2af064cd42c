/*
 * Hands the undelivered, non-silent reminder firings to a newly opened socket as catch-up
 * notification events. One transaction reads and marks the firings, so two sockets cannot both
 * receive them. It then builds one localized event per firing when there are few, or one summary
 * event listing their titles.
 */
#include "reminders/missed_reminders.hpp"

#include "core/clock.hpp"
#include "core/localized.hpp"
#include "core/log.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine {

namespace {

// More missed firings than this come as one notice.
constexpr std::size_t kSeparateNotices = 3;
// The length passed to utf8_prefix for the summary's list of titles.
constexpr std::size_t kListedTitles = 200;

// "2026-12-14T09:00:00+08:00" as "2026-12-14 09:00".
std::string shown_time(const std::string& iso) {
  // Text shorter than sixteen characters comes back unchanged.
  return iso.size() >= 16 ? iso.substr(0, 10) + " " + iso.substr(11, 5) : iso;
}

nlohmann::json dispatch(const std::string& title, const std::string& body,
                        const nlohmann::json& reminder_id, const std::string& severity) {
  return {
      {"event", "notification.dispatch"},
      {"payload",
       {{"title", title}, {"body", body}, {"reminder_id", reminder_id}, {"severity", severity}}}};
}

}  // namespace

std::vector<nlohmann::json> claim_missed_reminders(Database& db, std::string_view accept_language,
                                                   Instant now) {
  std::vector<Row> missed;
  {
    Transaction transaction(db);
    if (!transaction.begun()) return {};
    // The UPDATE below uses the same filter inside the same transaction, so the rows read here are
    // exactly the rows marked delivered.
    auto rows = db.query(
        "SELECT id, reminder_id, title, occurrence_at, severity FROM reminder_firings "
        "WHERE delivered_at IS NULL AND severity != 'silent' ORDER BY fired_at, id");
    if (!rows || rows->empty()) return {};
    const std::string at = iso_local(now);
    auto claimed = db.execute(
        "UPDATE reminder_firings SET delivered_at = ?, missed_notice_at = ? "
        "WHERE delivered_at IS NULL AND severity != 'silent'",
        {at, at});
    // When marking or committing fails, no notices are returned, so the firings are not shown
    // without being marked.
    if (!claimed || !transaction.commit()) {
      log_line("reminders: claiming missed reminders failed");
      return {};
    }
    missed = std::move(*rows);
  }
  const bool english = prefers_english(accept_language);
  std::vector<nlohmann::json> notices;
  // Up to three firings get one event each; with four or more, a single summary event is sent.
  if (missed.size() <= kSeparateNotices) {
    for (const auto& firing : missed) {
      const std::string title = firing["title"];
      const std::string due = shown_time(firing["occurrence_at"]);
      notices.push_back(dispatch(english ? "Missed reminder: " + title : "错过的提醒：" + title,
                                 english ? "Was due at " + due : "原定时间：" + due,
                                 firing["reminder_id"], firing["severity"]));
    }
    return notices;
  }
  std::string titles;
  for (const auto& firing : missed) {
    // Titles are joined with "; " in English or the full-width "；" otherwise, with no separator
    // before the first.
    titles += (titles.empty() ? "" : english ? "; " : "；") + firing["title"].get<std::string>();
  }
  const std::string count = std::to_string(missed.size());
  notices.push_back(dispatch(
      english ? "You have " + count + " missed reminders" : "你有 " + count + " 条错过的提醒",
      utf8_prefix(titles, kListedTitles), nullptr, "normal"));
  return notices;
}

}  // namespace quorvell::engine
