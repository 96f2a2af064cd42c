/*
 * Serves the study quiz endpoints. Each quiz is built from a profile's material texts and its open
 * mistakes, then stored as one study_quizzes row whose questions and source titles are JSON text.
 * generate validates the body, resolves the profile, takes mistake retries first, fills the rest
 * with extracted questions, then inserts the row and reads it back. auto_grade only compares
 * answers and writes nothing. grade applies results inside a transaction, records or updates one
 * mistake per wrong question, marks the quiz completed and can set its review reminder. Events
 * from grade and remove are gathered during the transaction and announced only after it commits.
 */
#include "sections/study/quiz_book.hpp"

#include "core/clock.hpp"
#include "core/utf8.hpp"
#include "sections/study/answer_matching.hpp"
#include "sections/study/profile_rules.hpp"
#include "sections/study/quiz_extraction.hpp"
#include "sections/study/review_schedule.hpp"

namespace quorvell::engine::study {

namespace {

using boost::beast::http::verb;

constexpr int kMostQuestions = 20;
constexpr std::size_t kMostMaterials = 20;
// Cap on mistake retries per quiz; generate asks for a third of the question count, so with at
// most 20 questions it asks for at most 6.
constexpr std::size_t kMostMistakes = 10;
// Character budget, shared across all chosen materials, for the text handed to question
// extraction.
constexpr std::size_t kSourceCharacters = 24'000;
constexpr std::size_t kLongestFocusNote = 200;

const Localized kNotFound{"未找到该练习卷。", "Quiz not found."};
// Accepted difficulty values, compared after trimming.
const std::vector<std::string> kDifficulties{"basic", "standard", "challenge"};
// Accepted error_reason values for a graded result.
const std::vector<std::string> kErrorReasons{"concept", "careless", "calculation", "reading", "method"};

// The quiz as the page reads it, from its stored row.
nlohmann::json quiz_answer(nlohmann::json row) {
  // questions and source_titles are stored as JSON text. A parse that fails in non-throwing mode
  // gives an empty list instead of an error, so one damaged row does not fail a whole listing.
  for (const char* list : {"questions", "source_titles"}) {
    row[list] = nlohmann::json::parse(row[list].get<std::string>(), nullptr, false);
    if (row[list].is_discarded()) row[list] = nlohmann::json::array();
  }
  // The flags are stored as integers, and only the value 1 reads as true, so 0 or null read as
  // false.
  for (const char* flag : {"used_mistakes", "generated_by_llm"}) row[flag] = row[flag] == 1;
  return row;
}

// The generate body after defaults and checks; each text field keeps its default when its key is
// absent or null.
struct GenerateRequest {
  std::string profile_id;
  std::string subject = "数学";
  std::vector<std::string> material_ids;
  int question_count = 5;
  std::string difficulty = "standard";
  bool include_mistakes = true;
};

std::expected<GenerateRequest, ApiError> generate_request(const nlohmann::json& body) {
  GenerateRequest request;
  // Reads an optional text field into `into`, trimmed. An absent or null key leaves the default in
  // place; any other non-string is a 400 naming the field.
  auto text = [&](const char* name, std::string& into) -> std::expected<void, ApiError> {
    if (!body.contains(name) || body[name].is_null()) return {};
    if (!body[name].is_string()) return std::unexpected(study_field_error(name, "必须是文本。", "must be text."));
    into = trim_blanks(body[name].get<std::string>());
    return {};
  };
  std::string focus_note;
  // Fields are read in this order and the first bad one is reported; focus_note goes into a local
  // and is only length-checked.
  for (auto [name, into] : {std::pair{"profile_id", &request.profile_id}, std::pair{"subject", &request.subject},
                            std::pair{"difficulty", &request.difficulty}, std::pair{"focus_note", &focus_note}}) {
    if (auto read = text(name, *into); !read) return std::unexpected(read.error());
  }
  // The subject is checked after trimming, so a blank one is a 400 rather than a fall back to the
  // default.
  if (request.subject.empty() || character_count(request.subject) > 20) {
    return std::unexpected(study_field_error("subject", "必须是 1 到 20 个字符。", "must be 1 to 20 characters."));
  }
  if (std::ranges::find(kDifficulties, request.difficulty) == kDifficulties.end()) {
    return std::unexpected(study_field_error("difficulty", "必须是 basic、standard 或 challenge。", "must be basic, standard or challenge."));
  }
  if (character_count(focus_note) > kLongestFocusNote) {
    return std::unexpected(study_field_error("focus_note", "不能超过 200 个字符。", "must be at most 200 characters."));
  }
  // The default of 5 applies only when the key is absent. A present null, or a float such as 5.0,
  // fails is_number_integer and is a 400.
  const auto count = body.value("question_count", nlohmann::json(5));
  if (!count.is_number_integer() || count.get<int>() < 1 || count.get<int>() > kMostQuestions) {
    return std::unexpected(study_field_error("question_count", "必须是 1 到 20 的整数。", "must be a whole number from 1 to 20."));
  }
  request.question_count = count.get<int>();
  // Up to 20 ids, all strings; an empty list is allowed and is passed to quiz_sources as it is.
  const auto ids = body.value("material_ids", nlohmann::json::array());
  if (!ids.is_array() || ids.size() > kMostMaterials ||
      !std::ranges::all_of(ids, [](const nlohmann::json& id) { return id.is_string(); })) {
    return std::unexpected(study_field_error("material_ids", "必须是最多 20 个资料 id 的列表。", "must be a list of at most 20 material ids."));
  }
  request.material_ids = ids.get<std::vector<std::string>>();
  // Defaults to true; only a JSON boolean is accepted, so 1 or "true" is a 400.
  const auto mistakes = body.value("include_mistakes", nlohmann::json(true));
  if (!mistakes.is_boolean()) return std::unexpected(study_field_error("include_mistakes", "必须是 true 或 false。", "must be true or false."));
  request.include_mistakes = mistakes.get<bool>();
  return request;
}

// The texts within the characters a quiz is made from, in the order given.
std::vector<SourceText> source_texts(const std::vector<nlohmann::json>& materials) {
  std::vector<SourceText> sources;
  std::size_t left = kSourceCharacters;
  for (const auto& material : materials) {
    std::string text = material.value("extracted_text", "");
    if (left == 0 || trim_blanks(text).empty()) continue;
    text = utf8_prefix(text, left);
    left -= character_count(text);
    // The topic is the material's first listed topic, or its subject when it lists none.
    const auto& topics = material["topics"];
    sources.push_back({.material_id = material["id"],
                       .title = material["title"],
                       .topic = topics.is_array() && !topics.empty() ? topics[0].get<std::string>() : material["subject"].get<std::string>(),
                       .text = std::move(text)});
  }
  return sources;
}

// The stem followed by each option on its own line; this is the text saved as a mistake's
// question_text.
std::string question_text(const nlohmann::json& question) {
  std::string text = question.value("stem", "");
  for (const auto& option : question.value("options", nlohmann::json::array())) text += "\n" + option.get<std::string>();
  return text;
}

// Normalises one grade result. The index must be an integer, user_result becomes null, correct or
// wrong, error_reason is kept only for a wrong result, and student_answer becomes text.
std::expected<nlohmann::json, ApiError> checked_result(const nlohmann::json& result) {
  if (!result.is_object() || !result.contains("index") || !result["index"].is_number_integer()) {
    return std::unexpected(study_field_error("results", "的每一项都需要整数 index。", "entries each need a whole-number index."));
  }
  nlohmann::json outcome = result.value("user_result", nlohmann::json());
  // An empty string and "unanswered" both clear the result to null, the same as leaving it out.
  if (outcome.is_string() && (outcome == "" || outcome == "unanswered")) outcome = nullptr;
  if (!outcome.is_null() && outcome != "correct" && outcome != "wrong") {
    return std::unexpected(study_field_error("user_result", "必须是 correct、wrong 或留空。", "must be correct, wrong or empty."));
  }
  nlohmann::json reason = result.value("error_reason", nlohmann::json());
  // A reason is checked whenever it is present, even though it is dropped below unless the result
  // is wrong.
  if (!reason.is_null() && (!reason.is_string() || std::ranges::find(kErrorReasons, reason.get<std::string>()) == kErrorReasons.end())) {
    return std::unexpected(study_field_error("error_reason", "必须是 concept、careless、calculation、reading 或 method。",
                                             "must be concept, careless, calculation, reading or method."));
  }
  // A missing or null student_answer is stored as an empty string; any other non-string is a 400.
  const auto answer = result.value("student_answer", nlohmann::json(""));
  if (!answer.is_string() && !answer.is_null()) return std::unexpected(study_field_error("student_answer", "必须是文本。", "must be text."));
  return nlohmann::json{{"index", result["index"]},
                        {"user_result", outcome},
                        {"error_reason", outcome == "wrong" ? reason : nlohmann::json()},
                        {"student_answer", answer.is_string() ? answer : nlohmann::json("")}};
}

}  // namespace

// db_, ids_ and reminders_ are held by reference and must outlive the book; the other services are
// shared owners.
QuizBook::QuizBook(Database& db, RecordIdGenerator& ids, std::shared_ptr<StudyProfiles> profiles,
                   std::shared_ptr<MaterialLibrary> library, std::shared_ptr<MistakeBook> mistakes, ReminderService& reminders,
                   PublishEvent publish)
    : db_(db),
      ids_(ids),
      profiles_(std::move(profiles)),
      library_(std::move(library)),
      mistakes_(std::move(mistakes)),
      reminders_(reminders),
      publish_(std::move(publish)) {}

// An empty subject or "all" lists every subject. Rows come newest first, and the id breaks ties in
// creation time.
ApiResult QuizBook::list(const std::string& profile_id, const std::string& subject) const {
  auto profile = profiles_->resolve(profile_id);
  if (!profile) return std::unexpected(profile.error());
  const bool all = subject.empty() || subject == "all";
  auto rows = all ? db_.query("SELECT * FROM study_quizzes WHERE profile_id = ? ORDER BY created_at DESC, id DESC", {(*profile)["id"]})
                  : db_.query("SELECT * FROM study_quizzes WHERE profile_id = ? AND subject = ? ORDER BY created_at DESC, id DESC",
                              {(*profile)["id"], subject});
  if (!rows) return std::unexpected(internal_error(rows.error()));
  nlohmann::json quizzes = nlohmann::json::array();
  for (auto& row : *rows) quizzes.push_back(quiz_answer(std::move(row)));
  return Reply{200, std::move(quizzes)};
}

// Reads one quiz row in the same shape list returns; when there is no row, the result is a 404
// with kNotFound.
std::expected<nlohmann::json, ApiError> QuizBook::stored(const std::string& id) const {
  auto rows = db_.query("SELECT * FROM study_quizzes WHERE id = ?", {id});
  if (!rows) return std::unexpected(internal_error(rows.error()));
  if (rows->empty()) return std::unexpected(not_found(kNotFound));
  return quiz_answer(std::move(rows->front()));
}

// Turns the profile's not-yet-mastered mistakes in a subject into retry questions without options.
// Mistakes with a review time come first, earliest first. Ties, and mistakes with no review time,
// follow newest first. The number is capped at the smaller of `most` and kMostMistakes.
std::expected<std::vector<nlohmann::json>, ApiError> QuizBook::mistake_questions(const std::string& profile_id,
                                                                                 const std::string& subject,
                                                                                 std::size_t most) const {
  auto rows = db_.query("SELECT * FROM study_mistakes WHERE profile_id = ? AND subject = ? AND mastery_status != 'mastered' "
                        "ORDER BY next_review_at IS NULL, unixepoch(next_review_at), created_at DESC LIMIT ?",
                        {profile_id, subject, std::min(most, kMostMistakes)});
  if (!rows) return std::unexpected(internal_error(rows.error()));
  std::vector<nlohmann::json> questions;
  for (const auto& mistake : *rows) {
    questions.push_back({{"type", "错题重练"},
                         {"stem", mistake["question_text"]},
                         {"options", nlohmann::json::array()},
                         {"answer", mistake["correct_answer"].is_string() ? mistake["correct_answer"] : nlohmann::json("")},
                         {"explanation", mistake["analysis"].is_string() ? mistake["analysis"] : nlohmann::json("")},
                         {"knowledge_point", mistake["knowledge_point"]},
                         {"source_ref", "错题本"}});
  }
  return questions;
}

ApiResult QuizBook::generate(const nlohmann::json& body) {
  auto request = generate_request(body);
  if (!request) return std::unexpected(request.error());
  auto profile = profiles_->resolve(request->profile_id);
  if (!profile) return std::unexpected(profile.error());
  auto materials = library_->quiz_sources(*profile, request->material_ids, request->subject);
  if (!materials) return std::unexpected(materials.error());
  const auto count = static_cast<std::size_t>(request->question_count);
  std::vector<nlohmann::json> questions;
  if (request->include_mistakes) {
    // Up to a third of the questions, rounded down, may be retries: 5 questions allow 1, 2 allow
    // none, and 20 allow 6.
    auto retries = mistake_questions((*profile)["id"], request->subject, count / 3);
    if (!retries) return std::unexpected(retries.error());
    questions = std::move(*retries);
  }
  // used_mistakes records whether any retry was actually found, not just whether they were
  // requested.
  const bool used_mistakes = !questions.empty();
  const auto sources = source_texts(*materials);
  // Retries come first and extraction fills the rest. questions.size() is at most count / 3, so
  // the subtraction cannot wrap; with 5 requested and 1 retry, extraction is asked for 4.
  for (auto& question : extract_questions(sources, count - questions.size())) questions.push_back(std::move(question));
  // Only an entirely empty quiz is refused; total_count below stores the number actually gathered,
  // not the number requested.
  if (questions.empty()) {
    return std::unexpected(bad_request({"所选资料中没有找到可直接出题的原题，请先解析资料或换一份资料。",
                                        "No questions were found in the chosen materials; parse them first or choose others."}));
  }
  nlohmann::json numbered = nlohmann::json::array();
  // Questions are numbered from 1 in their final order; grade and auto_grade find them by this
  // index.
  for (std::size_t i = 0; i < questions.size(); ++i) {
    questions[i]["index"] = i + 1;
    questions[i]["user_result"] = nullptr;
    questions[i]["student_answer"] = "";
    numbered.push_back(std::move(questions[i]));
  }
  nlohmann::json titles = nlohmann::json::array();
  // Only materials that contributed text appear in source_titles, because source_texts dropped the
  // blank and over-budget ones.
  for (const auto& source : sources) titles.push_back(source.title);
  const std::string now = now_iso();
  const std::string id = ids_.next();
  // The title joins the subject, a fixed label, and two five-character slices of the timestamp
  // taken at offsets 5 and 11. The quiz starts as pending with generated_by_llm set to 0.
  auto inserted = db_.execute(
      "INSERT INTO study_quizzes (id, profile_id, title, subject, difficulty, used_mistakes, status, total_count, source_titles, "
      "questions, generated_by_llm, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 'pending', ?, ?, ?, 0, ?, ?)",
      {id, (*profile)["id"], request->subject + "原题精选练习 " + now.substr(5, 5) + " " + now.substr(11, 5), request->subject,
       request->difficulty, used_mistakes ? 1 : 0, numbered.size(), titles.dump(), numbered.dump(), now, now});
  if (!inserted) return std::unexpected(internal_error(inserted.error()));
  // Reading the row back returns the stored shape, with parsed lists and boolean flags, instead of
  // the values built here. The created event follows the insert directly, with no transaction
  // around it.
  auto quiz = stored(id);
  if (!quiz) return std::unexpected(quiz.error());
  (*quiz)["fallback_reason"] = nullptr;
  publish_("study.created", {{"id", id}, {"kind", "quiz"}});
  return Reply{201, std::move(*quiz)};
}

// Checks answers against each question's reference answer and writes nothing. Entries without an
// integer index, with a blank or non-text answer, or with an index not in the quiz are skipped
// silently, so there may be fewer items than answers.
ApiResult QuizBook::auto_grade(const std::string& id, const nlohmann::json& body) const {
  auto quiz = stored(id);
  if (!quiz) return std::unexpected(quiz.error());
  const auto answers = body.value("answers", nlohmann::json());
  if (!answers.is_array()) return std::unexpected(study_field_error("answers", "必须是列表。", "must be a list."));
  nlohmann::json items = nlohmann::json::array();
  for (const auto& entry : answers) {
    if (!entry.is_object() || !entry.contains("index") || !entry["index"].is_number_integer()) continue;
    const std::string given = entry.value("student_answer", nlohmann::json("")).is_string() ? entry.value("student_answer", "") : "";
    if (trim_blanks(given).empty()) continue;
    const auto question = std::ranges::find_if((*quiz)["questions"], [&](const nlohmann::json& q) { return q["index"] == entry["index"]; });
    if (question == (*quiz)["questions"].end()) continue;
    const std::string reference = question->value("answer", "");
    switch (match_answer(reference, given)) {
      case AnswerMatch::correct:
        items.push_back({{"index", entry["index"]}, {"user_result", "correct"}, {"feedback", "回答正确"}});
        break;
      case AnswerMatch::wrong:
        items.push_back({{"index", entry["index"]}, {"user_result", "wrong"}, {"feedback", "参考答案：" + reference}});
        break;
      // Without a reference answer, the item is reported as unanswered with a request for manual
      // grading, rather than as right or wrong.
      case AnswerMatch::no_reference:
        items.push_back({{"index", entry["index"]}, {"user_result", "unanswered"}, {"feedback", "请对照原卷手动判分"}});
        break;
    }
  }
  return Reply{200, {{"items", std::move(items)}, {"graded_by_llm", false}, {"model_used", nullptr}}};
}

// The mistake already recorded for this quiz question, if any; grade uses it to update that
// mistake instead of adding a second one when a quiz is regraded.
std::expected<std::optional<std::string>, ApiError> QuizBook::mistake_of(const std::string& quiz_id, int index) const {
  auto rows = db_.query("SELECT id FROM study_mistakes WHERE quiz_id = ? AND question_index = ?", {quiz_id, index});
  if (!rows) return std::unexpected(internal_error(rows.error()));
  if (rows->empty()) return std::nullopt;
  return rows->front()["id"].get<std::string>();
}

ApiResult QuizBook::grade(const std::string& id, const nlohmann::json& body) {
  const auto results = body.value("results", nlohmann::json());
  if (!results.is_array()) return std::unexpected(study_field_error("results", "必须是列表。", "must be a list."));
  const auto record = body.value("auto_record_mistakes", nlohmann::json(true));
  const auto remind = body.value("create_review_reminder", nlohmann::json(false));
  // Both flags are checked before the transaction opens; when both are bad, the error names
  // auto_record_mistakes.
  if (!record.is_boolean() || !remind.is_boolean()) {
    return std::unexpected(study_field_error(record.is_boolean() ? "create_review_reminder" : "auto_record_mistakes",
                                             "必须是 true 或 false。", "must be true or false."));
  }
  // Everything from reading the quiz to setting the reminder runs in one transaction. Every early
  // return comes before the commit, so a bad result anywhere leaves the quiz, its mistakes and its
  // reminder uncommitted.
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  auto quiz = stored(id);
  if (!quiz) return std::unexpected(quiz.error());
  nlohmann::json& questions = (*quiz)["questions"];
  // Results are applied by index onto the stored questions. An index not in the quiz rejects the
  // whole request, and a later result for the same index overwrites an earlier one.
  for (const auto& result : results) {
    auto checked = checked_result(result);
    if (!checked) return std::unexpected(checked.error());
    auto question = std::ranges::find_if(questions, [&](const nlohmann::json& q) { return q["index"] == (*checked)["index"]; });
    if (question == questions.end()) return std::unexpected(study_field_error("index", "不在这张练习卷中。", "is not a question of this quiz."));
    for (const char* field : {"user_result", "error_reason", "student_answer"}) (*question)[field] = (*checked)[field];
  }
  // The counts cover every question of the quiz, not only those in this request, so results given
  // in earlier calls still count.
  int correct = 0;
  int wrong = 0;
  std::vector<PendingEvent> events{{"study.graded", {{"id", id}, {"kind", "quiz"}}}};
  for (const auto& question : questions) {
    correct += question["user_result"] == "correct" ? 1 : 0;
    if (question["user_result"] != "wrong") continue;
    ++wrong;
    // With auto_record_mistakes false, wrong answers are still counted, but no mistake is written.
    if (!record.get<bool>()) continue;
    auto existing = mistake_of(id, question["index"]);
    if (!existing) return std::unexpected(existing.error());
    const nlohmann::json answer = question.value("student_answer", "");
    // A wrong answer with no reason is recorded as concept.
    const nlohmann::json reason = question["error_reason"].is_string() ? question["error_reason"] : nlohmann::json("concept");
    // Regrading a question that already has a mistake only refreshes its answer and reason.
    if (*existing) {
      auto updated = mistakes_->store().update(**existing, {{"student_answer", answer}, {"error_reason", reason}});
      if (!updated) return std::unexpected(internal_error(updated.error()));
      continue;
    }
    std::string point = question.value("knowledge_point", "");
    // A blank knowledge point is replaced by a general label.
    if (trim_blanks(point).empty()) point = "综合考点";
    auto written = mistakes_->insert({{"profile_id", (*quiz)["profile_id"]},
                                      {"subject", (*quiz)["subject"]},
                                      {"knowledge_point", point},
                                      {"error_reason", reason},
                                      {"question_text", question_text(question)},
                                      {"student_answer", answer},
                                      {"correct_answer", question.value("answer", "")},
                                      {"analysis", question.value("explanation", "")},
                                      {"source_ref", question.value("source_ref", "")},
                                      {"quiz_id", id},
                                      {"question_index", question["index"]}},
                                     false);
    if (!written) return std::unexpected(written.error());
    // The mistake book's own events join the queue, so nothing is announced before the commit.
    events.insert(events.end(), written->events.begin(), written->events.end());
  }
  // The quiz is marked completed and its correct_count is set on every grade, even when some
  // questions are still unanswered.
  auto updated = db_.execute("UPDATE study_quizzes SET questions = ?, status = 'completed', correct_count = ?, updated_at = ? WHERE id = ?",
                             {questions.dump(), correct, now_iso(), id});
  if (!updated) return std::unexpected(internal_error(updated.error()));
  if (remind.get<bool>()) {
    // The reminder is keyed by kQuizReminderSource and the quiz id. It fires at the time
    // evening_in_days gives for one day after now and opens /study.
    auto linked = reminders_.set_linked(kQuizReminderSource, id,
                                        LinkedReminder{.title = "复盘练习：" + (*quiz)["title"].get<std::string>(),
                                                       .trigger_at = evening_in_days(now_instant(), 1),
                                                       .rrule = std::nullopt,
                                                       .deep_link = "/study"});
    if (!linked) return std::unexpected(linked.error());
    // set_linked may return an event to announce; if it does, that event is queued with the rest.
    if (*linked) events.push_back(**linked);
  }
  if (auto committed = transaction.commit(); !committed) return std::unexpected(internal_error(committed.error()));
  // Events are announced only after a successful commit.
  reminders_.announce(events);
  return Reply{200, {{"correct_count", correct}, {"wrong_count", wrong}}};
}

// Deletes the quiz and, in the same transaction, clears its linked reminder by passing no
// reminder; when no row is deleted, the result is a 404.
ApiResult QuizBook::remove(const std::string& id) {
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  auto deleted = db_.execute("DELETE FROM study_quizzes WHERE id = ?", {id});
  if (!deleted) return std::unexpected(internal_error(deleted.error()));
  if (*deleted == 0) return std::unexpected(not_found(kNotFound));
  std::vector<PendingEvent> events{{"study.deleted", {{"id", id}, {"kind", "quiz"}}}};
  auto linked = reminders_.set_linked(kQuizReminderSource, id, std::nullopt);
  if (!linked) return std::unexpected(linked.error());
  if (*linked) events.push_back(**linked);
  if (auto committed = transaction.commit(); !committed) return std::unexpected(internal_error(committed.error()));
  reminders_.announce(events);
  // A successful delete answers 204 with no body.
  return Reply{204, nullptr};
}

void add_quiz_routes(Router& router, const std::shared_ptr<QuizBook>& quizzes) {
  const std::string base = "/api/v1/study/quizzes";
  router.add(verb::get, base, [quizzes](const ApiRequest& request) {
    // profile_id and subject come from the query string and each defaults to empty, which list
    // treats as every subject.
    return quizzes->list(request.query_or("profile_id", ""), request.query_or("subject", ""));
  });
  router.add(
      verb::post, base + "/generate",
      [quizzes](const ApiRequest& request) -> ApiResult {
        // Each body must be a JSON object, which json_object_body checks before the book sees it.
        auto body = json_object_body(request);
        if (!body) return std::unexpected(body.error());
        return quizzes->generate(*body);
      },
      Pace::outbound);
  router.add(
      verb::post, base + "/{id}/auto-grade",
      [quizzes](const ApiRequest& request) -> ApiResult {
        auto body = json_object_body(request);
        if (!body) return std::unexpected(body.error());
        return quizzes->auto_grade(request.params.at("id"), *body);
      },
      Pace::outbound);
  router.add(verb::patch, base + "/{id}/grade", [quizzes](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    return quizzes->grade(request.params.at("id"), *body);
  });
  router.add(verb::delete_, base + "/{id}", [quizzes](const ApiRequest& request) { return quizzes->remove(request.params.at("id")); });
}

}  // namespace quorvell::engine::study
