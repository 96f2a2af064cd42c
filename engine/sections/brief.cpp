/*
 * Builds today's brief: a morning part that starts with every counter at zero and every list
 * empty, filled in by each registered contributor, plus the stored evening review for the local
 * date. GET and the refresh POST both compute a fresh brief. The evening POST saves the review,
 * publishes when it was stored, and answers with the recomputed brief.
 */
#include "sections/brief.hpp"

#include "core/clock.hpp"
#include "sections/evening_review.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// Every key exists from the start, so the client sees zeros and empty lists wherever no
// contributor fills them.
nlohmann::json empty_morning_brief() {
  nlohmann::json stats = nlohmann::json::object();
  for (const char* counter : {"focus_todos", "open_todos", "pending_inbox", "active_reminders",
                              "study_unmastered_mistakes", "study_due_mistakes", "ai_today_calls",
                              "ai_month_tokens", "active_projects", "due_followups",
                              "tracked_assets", "running_agents", "waiting_approvals"}) {
    stats[counter] = 0;
  }
  stats["ai_quota_alert"] = false;
  nlohmann::json brief = {{"stats", stats}, {"ai_summary", nullptr}, {"study_summary", nullptr}};
  for (const char* list : {"agent_sessions", "focus_todos", "invest_catalysts", "due_followups",
                           "due_invest_plans", "active_projects"}) {
    brief[list] = nlohmann::json::array();
  }
  return brief;
}

// One instant is read and its local day derived from it, so both always describe the same moment.
BriefDay today() {
  const Instant now = now_instant();
  return {now, local_day_of(now)};
}

ApiResult brief_answer(Database& db, const BriefContributors& contributors) {
  auto brief = today_brief(db, contributors, today());
  if (!brief) return std::unexpected(internal_error(brief.error()));
  return Reply{200, std::move(*brief)};
}

}  // namespace

std::expected<nlohmann::json, std::string> today_brief(Database& db,
                                                       const BriefContributors& contributors,
                                                       const BriefDay& day) {
  nlohmann::json morning = empty_morning_brief();
  // Contributors run in the order all() gives; one without `fill` is skipped, and the first error
  // ends the build and discards the partial brief.
  for (const auto& contributor : contributors.all()) {
    if (!contributor.fill) continue;
    if (auto filled = contributor.fill(day, morning); !filled)
      return std::unexpected(filled.error());
  }
  const std::string date = local_date(day.now);
  auto review =
      db.query("SELECT markdown, obsidian_note_id FROM daily_reviews WHERE date = ?", {date});
  if (!review) return std::unexpected(review.error());
  nlohmann::json brief = {{"date", date},
                          {"evening_review_md", nullptr},
                          {"obsidian_note_id", nullptr},
                          {"morning_brief", std::move(morning)}};
  // With no row, the two review fields stay null; if there are several rows, the first is used.
  if (!review->empty()) {
    brief["evening_review_md"] = review->front()["markdown"];
    brief["obsidian_note_id"] = review->front()["obsidian_note_id"];
  }
  return brief;
}

void add_brief_routes(Router& router, Database& db, const BriefContributors& contributors,
                      VaultWriter& vault, PublishEvent publish) {
  router.add(verb::get, "/api/v1/brief/today",
             [&db, &contributors](const ApiRequest&) { return brief_answer(db, contributors); });
  // Refresh does the same work as the GET; nothing is cached between calls.
  router.add(verb::post, "/api/v1/brief/morning/refresh",
             [&db, &contributors](const ApiRequest&) { return brief_answer(db, contributors); });
  router.add(verb::post, "/api/v1/brief/evening",
             [&db, &contributors, &vault, publish](const ApiRequest& request) -> ApiResult {
               auto body = json_object_body(request);
               if (!body) return std::unexpected(body.error());
               const BriefDay day = today();
               auto saved = save_evening_review(db, contributors, vault, day, *body,
                                                prefers_english(request.accept_language));
               // Publishing comes before the outcome check, so clients hear of a stored review
               // even when a later step of the save failed.
               if (saved.stored) publish("brief.updated", {{"id", local_date(day.now)}});
               if (!saved.outcome) return std::unexpected(saved.outcome.error());
               // The answer is the brief rebuilt after the save, not the save's own result.
               return brief_answer(db, contributors);
             });
}

}  // namespace quorvell::engine
