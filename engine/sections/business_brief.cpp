/*
 * Adds the business part of the morning brief by running three queries against one day's date and
 * filling the stats and lists the brief page reads.
 */
#include "sections/business_brief.hpp"

#include "core/calendar.hpp"
#include "reminders/dated_reminder.hpp"

namespace quorvell::engine {

namespace {

// Both lists are short by nature; this bounds a brief built over years of records.
constexpr std::int64_t kListed = 50;

// Money is kept in minor units; the brief shows it as the pages read it.
const std::string kActiveProjects =
    "SELECT id, title, stage, next_action, actual_revenue / 100.0 AS actual_revenue, "
    "estimated_cost / 100.0 AS estimated_cost FROM biz_projects WHERE stage IN ('validating', "
    "'active') "
    "ORDER BY stage = 'validating', created_at DESC, id DESC LIMIT ?";
// Dates compare as YYYY-MM-DD text, so "<= today" selects today and every earlier date. A null
// next_followup_at fails the comparison and is left out. Among contacts due on the same date, the
// most recently created come first.
const std::string kDueFollowUps =
    "SELECT id, name, role_or_company, substr(next_followup_at, 1, 10) AS next_followup_at, "
    "notes_summary "
    "FROM biz_contacts WHERE substr(next_followup_at, 1, 10) <= ? "
    "ORDER BY substr(next_followup_at, 1, 10), created_at DESC LIMIT ?";
// Both counts use the same conditions as the lists but have no LIMIT, so a stat can exceed the
// kListed rows shown.
const std::string kCounts =
    "SELECT (SELECT COUNT(*) FROM biz_projects WHERE stage IN ('validating', 'active')) AS "
    "projects, "
    "(SELECT COUNT(*) FROM biz_contacts WHERE substr(next_followup_at, 1, 10) <= ?) AS followups";

}  // namespace

// All three queries run before anything is written, so a failing query returns its error and
// leaves morning untouched. The counts query always returns exactly one row, which is read through
// front(). In the active-projects order, stage = 'validating' sorts false before true, so "active"
// projects come before "validating" ones.
BriefContributor business_brief(Database& db) {
  return {.fill = [&db](const BriefDay& day,
                        nlohmann::json& morning) -> std::expected<void, std::string> {
            const std::string today = day_text(local_day(day.now));
            auto counts = db.query(kCounts, {today});
            if (!counts) return std::unexpected(counts.error());
            auto projects = db.query(kActiveProjects, {kListed});
            if (!projects) return std::unexpected(projects.error());
            auto followups = db.query(kDueFollowUps, {today, kListed});
            if (!followups) return std::unexpected(followups.error());
            morning["stats"]["active_projects"] = counts->front()["projects"];
            morning["stats"]["due_followups"] = counts->front()["followups"];
            morning["active_projects"] = std::move(*projects);
            morning["due_followups"] = std::move(*followups);
            return {};
          },
          // The evening review has no business part.
          .review = nullptr};
}

}  // namespace quorvell::engine
