/*
 * Declares the mistake notebook as a generic collection: its route, table, fields with defaults
 * and limits, sort order, filters, indexes and full-text search. Only list and read are open
 * through the collection API. The review state fields are marked engine_only.
 */
#include "sections/study/study_mistakes.hpp"

namespace quorvell::engine::study {

namespace {

// One length cap shared by the question text, both answers and the analysis.
constexpr std::size_t kQuestionText = 20'000;

}  // namespace

Collection study_mistake_collection() {
  Collection mistakes;
  mistakes.route = "study/mistakes";
  mistakes.table = "study_mistakes";
  mistakes.event_area = "study";
  mistakes.not_found = {"未找到该错题。", "Mistake not found."};
  // profile_id is engine_only, so the owning profile is not taken from the request body.
  mistakes.fields = {
      {.name = "profile_id", .nullable = false, .max_length = 64, .access = FieldAccess::engine_only},
      {.name = "subject", .required = true, .nullable = false, .default_value = "数学", .max_length = 20, .trim = true},
      {.name = "knowledge_point", .nullable = false, .default_value = "综合考点", .max_length = 100, .trim = true},
      {.name = "error_reason",
       .nullable = false,
       .default_value = "concept",
       .choices = {"concept", "careless", "calculation", "reading", "method"}},
      {.name = "question_text", .required = true, .nullable = false, .max_length = kQuestionText, .trim = true},
      {.name = "student_answer", .max_length = kQuestionText, .trim = true},
      {.name = "correct_answer", .max_length = kQuestionText, .trim = true},
      {.name = "analysis", .max_length = kQuestionText, .trim = true},
      {.name = "source_ref", .max_length = 200, .trim = true},
      {.name = "mastery_status", .nullable = false, .default_value = "unmastered", .access = FieldAccess::engine_only},
      {.name = "review_count", .type = FieldType::integer, .nullable = false, .default_value = 0, .access = FieldAccess::engine_only},
      {.name = "next_review_at", .access = FieldAccess::engine_only},
      {.name = "quiz_id", .access = FieldAccess::engine_only},
      {.name = "question_index", .type = FieldType::integer, .access = FieldAccess::engine_only},
  };
  // `mastery_status = 'mastered'` is 0 for open mistakes and 1 for mastered ones, so open ones
  // sort first. unixepoch turns the stored ISO text into seconds, so review times compare as
  // instants rather than as strings.
  mistakes.order = {{"mastery_status = 'mastered'", false}, {"unixepoch(next_review_at)", false}, {"created_at", true}};
  // The query parameter `status` filters on `mastery_status`.
  mistakes.filters = {{.parameter = "profile_id", .field = "profile_id"},
                      {.parameter = "subject", .field = "subject"},
                      {.parameter = "status", .field = "mastery_status"}};
  mistakes.indexes = {{.name = "by_quiz", .columns = "quiz_id, question_index"},
                      {.name = "by_profile", .columns = "profile_id, mastery_status"}};
  mistakes.search = SearchSpec{.list = "study_mistakes", .title_fields = {"question_text"},
                               .body_fields = {"question_text", "knowledge_point", "analysis"}};
  // Writes go through the review rules.
  mistakes.operations = {.list = true, .create = false, .read = true, .update = false, .remove = false};
  return mistakes;
}

}  // namespace quorvell::engine::study
