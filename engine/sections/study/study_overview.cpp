/*
 * Gathers one profile's study counts while holding the database lock for all of its queries. Each
 * query's result is kept and the failures are checked together at the end, and any failure becomes
 * an internal error.
 */
#include "sections/study/study_overview.hpp"

namespace quorvell::engine::study {

namespace {

constexpr int kWeakPoints = 5;

// COUNT(*) with no GROUP BY always yields exactly one row, which front() relies on.
std::expected<long long, std::string> count(Database& db, const std::string& sql, const Params& params) {
  auto rows = db.query(sql, params);
  if (!rows) return std::unexpected(rows.error());
  return rows->front().begin()->get<long long>();
}

}  // namespace

std::expected<nlohmann::json, ApiError> study_overview(Database& db, const nlohmann::json& profile, Instant now) {
  const std::string id = profile["id"];
  auto lock = db.lock();
  nlohmann::json by_subject = nlohmann::json::object();
  // Every profile subject starts at 0, so subjects without materials still appear; subjects found
  // only in the materials are added by the loop below.
  for (const auto& subject : profile["subjects"]) by_subject[subject.get<std::string>()] = 0;
  auto subjects = db.query(
      "SELECT subject, COUNT(*) AS n FROM study_materials WHERE profile_id = ? AND excluded = 0 GROUP BY subject",
      {id});
  if (!subjects) return std::unexpected(internal_error(subjects.error()));
  long long materials = 0;
  for (const auto& row : *subjects) {
    by_subject[row["subject"].get<std::string>()] = row["n"];
    materials += row["n"].get<long long>();
  }
  auto quizzes = count(db, "SELECT COUNT(*) FROM study_quizzes WHERE profile_id = ?", {id});
  auto open = count(db, "SELECT COUNT(*) FROM study_mistakes WHERE profile_id = ? AND mastery_status != 'mastered'", {id});
  auto due = count(db,
                   "SELECT COUNT(*) FROM study_mistakes WHERE profile_id = ? AND mastery_status != 'mastered' "
                   "AND next_review_at IS NOT NULL AND unixepoch(next_review_at) < ?",
                   {id, local_day_of(now).end.time_since_epoch().count()});
  auto weak = db.query(
      "SELECT subject, knowledge_point, COUNT(*) AS count FROM study_mistakes WHERE profile_id = ? "
      "AND mastery_status != 'mastered' GROUP BY subject, knowledge_point ORDER BY count DESC, MAX(created_at) DESC LIMIT ?",
      {id, kWeakPoints});
  for (const auto* failed : {&quizzes, &open, &due}) {
    if (!*failed) return std::unexpected(internal_error(failed->error()));
  }
  if (!weak) return std::unexpected(internal_error(weak.error()));
  return nlohmann::json{{"materials_count", materials},
                        {"materials_by_subject", std::move(by_subject)},
                        {"quizzes_count", *quizzes},
                        {"unmastered_mistakes", *open},
                        {"due_review_mistakes", *due},
                        {"weak_points", *weak}};
}

}  // namespace quorvell::engine::study
