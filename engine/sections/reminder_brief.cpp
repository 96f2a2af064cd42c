#include "sections/reminder_brief.hpp"

namespace quorvell::engine {

namespace {

constexpr std::int64_t kReviewedFirings = 50;

}  // namespace

BriefContributor reminder_brief(Database& db) {
  return {
      .fill = [&db](const BriefDay&, nlohmann::json& morning) -> std::expected<void, std::string> {
        auto rows =
            db.query("SELECT COUNT(*) AS n FROM reminders WHERE status IN ('active', 'snoozed')");
        if (!rows) return std::unexpected(rows.error());
        morning["stats"]["active_reminders"] = rows->front()["n"];
        return {};
      },
      .review = [&db](const BriefDay& day,
                      bool english) -> std::expected<std::vector<ReviewSection>, std::string> {
        auto rows = db.query(
            "SELECT title, occurrence_at FROM reminder_firings WHERE unixepoch(fired_at) >= ? "
            "AND unixepoch(fired_at) < ? ORDER BY fired_at LIMIT ?",
            {day.today.start.time_since_epoch().count(), day.today.end.time_since_epoch().count(),
             kReviewedFirings});
        if (!rows) return std::unexpected(rows.error());
        ReviewSection section{english ? "Reminders fired today" : "今日触发的提醒", {}};
        for (const auto& row : *rows) {
          const std::string at = row["occurrence_at"];
          section.lines.push_back(at.substr(11, 5) + " " + row["title"].get<std::string>());
        }
        return std::vector<ReviewSection>{section};
      },
  };
}

}  // namespace quorvell::engine
