#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "api/api_types.hpp"
#include "api/router.hpp"
#include "sections/study/material_library.hpp"
#include "sections/study/mistake_book.hpp"
#include "sections/study/study_profiles.hpp"

namespace quorvell::engine::study {

// The reminders' `source_type` of a graded quiz's review.
inline constexpr const char* kQuizReminderSource = "study_quiz";

// Practice quizzes: made from the profile's parsed worksheets and open mistakes, checked
// offline, graded with the wrong answers kept in the mistake notebook (one mistake per quiz
// question, however often it is graded) and one review reminder per quiz.
class QuizBook {
 public:
  QuizBook(Database& db, RecordIdGenerator& ids, std::shared_ptr<StudyProfiles> profiles,
           std::shared_ptr<MaterialLibrary> library, std::shared_ptr<MistakeBook> mistakes, ReminderService& reminders,
           PublishEvent publish);

  [[nodiscard]] ApiResult list(const std::string& profile_id, const std::string& subject) const;
  [[nodiscard]] ApiResult generate(const nlohmann::json& body);
  [[nodiscard]] ApiResult auto_grade(const std::string& id, const nlohmann::json& body) const;
  [[nodiscard]] ApiResult grade(const std::string& id, const nlohmann::json& body);
  [[nodiscard]] ApiResult remove(const std::string& id);

 private:
  [[nodiscard]] std::expected<nlohmann::json, ApiError> stored(const std::string& id) const;
  [[nodiscard]] std::expected<std::vector<nlohmann::json>, ApiError> mistake_questions(const std::string& profile_id,
                                                                                     const std::string& subject,
                                                                                     std::size_t most) const;
  [[nodiscard]] std::expected<std::optional<std::string>, ApiError> mistake_of(const std::string& quiz_id, int index) const;

  Database& db_;
  RecordIdGenerator& ids_;
  std::shared_ptr<StudyProfiles> profiles_;
  std::shared_ptr<MaterialLibrary> library_;
  std::shared_ptr<MistakeBook> mistakes_;
  ReminderService& reminders_;
  PublishEvent publish_;
};

// The quiz routes under /api/v1/study/quizzes.
void add_quiz_routes(Router& router, const std::shared_ptr<QuizBook>& quizzes);

}  // namespace quorvell::engine::study
