// Quizzes made offline from worksheets and mistakes, checked, graded and deleted, over loopback;
// and the offline rules they use.
#include <gtest/gtest.h>

#include "sections/study/answer_matching.hpp"
#include "sections/study/quiz_extraction.hpp"
#include "study_fixtures.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using nlohmann::json;
using study::AnswerMatch;

// The table covers case folding; full-width letters and digits; an option letter followed by its
// text; true/false synonyms and marks; equal fractions and decimals; spaces and trailing
// punctuation; and multi-part answers split by "；" or ",", which must match part by part in the
// same order and number. A blank reference always gives no_reference, whatever the student wrote.
TEST(AnswerMatching, FoldsFormsAndComparesByMeaning) {
  struct Case {
    std::string reference;
    std::string student;
    AnswerMatch expected;
  };
  const std::vector<Case> cases{
      {"B", "b", AnswerMatch::correct},          {"B", "B. 4", AnswerMatch::correct},
      {"B", "Ｂ", AnswerMatch::correct},          {"B", "C", AnswerMatch::wrong},
      {"正确", "对", AnswerMatch::correct},       {"正确", "×", AnswerMatch::wrong},
      {"√", "正确", AnswerMatch::correct},        {"错误", "错", AnswerMatch::correct},
      {"0.5", "1/2", AnswerMatch::correct},       {"3", "３", AnswerMatch::correct},
      {"0.5", "0.6", AnswerMatch::wrong},         {" x = 5。", "x=5", AnswerMatch::correct},
      {"Apple", "apple.", AnswerMatch::correct},  {"3；5", "3,5", AnswerMatch::correct},
      {"3；5", "5；3", AnswerMatch::wrong},        {"3；5", "3", AnswerMatch::wrong},
      {"", "anything", AnswerMatch::no_reference}, {"  ", "", AnswerMatch::no_reference},
      {"x", "错", AnswerMatch::wrong},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(study::match_answer(c.reference, c.student), c.expected) << c.reference << " vs " << c.student;
  }
}

// The sheet mixes page markers, section headers that carry the question type, numbering as "1.",
// "2、" and "（1）", full-width "．" after option letters, one CRLF line end, and an indented
// continuation line.
const std::string kWorksheet =
    "[第1页]\n一、选择题\n1. 2 + 3 = ?\nA. 4  B. 5\nC. 6  D. 7\n2、下列哪个是偶数？\r\nA．3 B．8\n"
    "二、计算题（每题5分）\n（1）12 × 3 =\n[第2页]\n3. 1.5 + 2.5 = ?\n   写出过程\n";

// The four questions are traced as follows. Options on shared lines are split into "A. 4" and so
// on, and "A．3" is normalized. The \r is dropped from the second stem. The "计算题" header sets the
// type of the question after it. "3. 1.5" starts one question, not two, and its indented line
// joins the stem after a newline. The "[第2页]" marker sets source_page to 2, and source_ref is
// built from the title and the page.
TEST(QuizExtraction, CutsNumberedQuestionsWithTypesOptionsAndPages) {
  const auto questions = study::extract_questions({{.material_id = "m1", .title = "期中卷", .topic = "加减法", .text = kWorksheet}}, 10);
  ASSERT_EQ(questions.size(), 4u);
  EXPECT_EQ(questions[0]["type"], "选择题");
  EXPECT_EQ(questions[0]["stem"], "2 + 3 = ?");
  EXPECT_EQ(questions[0]["options"], json({"A. 4", "B. 5", "C. 6", "D. 7"}));
  EXPECT_EQ(questions[1]["stem"], "下列哪个是偶数？");
  EXPECT_EQ(questions[1]["options"], json({"A. 3", "B. 8"}));
  EXPECT_EQ(questions[2]["type"], "计算题");
  EXPECT_EQ(questions[2]["stem"], "12 × 3 =");
  EXPECT_EQ(questions[3]["stem"], "1.5 + 2.5 = ?\n写出过程") << "a decimal number does not start a question";
  EXPECT_EQ(questions[3]["source_page"], 2);
  EXPECT_EQ(questions[3]["source_ref"], "《期中卷》第2页");
  EXPECT_EQ(questions[3]["source_material_id"], "m1");
  EXPECT_EQ(questions[3]["knowledge_point"], "加减法");
  // The second argument caps the count: with a cap of 2, only 2 of the 4 questions come back.
  EXPECT_EQ(study::extract_questions({{.material_id = "m1", .title = "t", .topic = "k", .text = kWorksheet}}, 2).size(), 2u);
}

// Each test runs an engine in its own temporary home, so the default profile and its 数学 folder
// exist there.
class StudyQuizzesTest : public ::testing::Test {
 protected:
  json call(verb method, const std::string& target, const json& body = nullptr, unsigned expected = 200) {
    auto result = engine_.call(method, target, body.is_null() ? "" : body.dump(), {{"Content-Type", "application/json"}});
    EXPECT_EQ(result.status, expected) << target << " " << result.body;
    return result.body.empty() ? json() : result.json();
  }
  // Writes the sheet into the default 数学 folder and indexes it without parsing anything
  // (parse_limit=0). It then finds the material by rel_path and parses it explicitly, returning
  // the id from the parse reply, or an empty string if the scan did not list the file.
  std::string add_worksheet(const std::string& name, const std::string& text) {
    write_bytes(engine_.engine_home() / "study_materials" / "数学" / name, text);
    call(verb::post, "/api/v1/study/materials/scan?index_only=true&parse_limit=0");
    for (const auto& material : call(verb::get, "/api/v1/study/materials")) {
      if (material["rel_path"] == "数学/" + name) {
        return call(verb::post, "/api/v1/study/materials/" + material["id"].get<std::string>() + "/parse")["id"];
      }
    }
    return {};
  }
  // Keeps only the reminders whose source_type matches; used to count a quiz's review reminder
  // before and after deletion.
  json reminders_of(const std::string& source_type) {
    json found = json::array();
    for (const auto& reminder : call(verb::get, "/api/v1/reminders")) {
      if (reminder["source_type"] == source_type) found.push_back(reminder);
    }
    return found;
  }

  RunningEngine engine_;
};

TEST_F(StudyQuizzesTest, GeneratesFromWorksheetsAndMistakesThenGradesOnce) {
  // With no materials and no mistakes yet, generating is refused.
  call(verb::post, "/api/v1/study/quizzes/generate", {{"subject", "数学"}}, 400);
  add_worksheet("期中卷.txt", kWorksheet);
  call(verb::post, "/api/v1/study/mistakes",
       {{"question_text", "3/4 + 5/8 = ?"}, {"correct_answer", "11/8"}, {"knowledge_point", "分数"}, {"create_reminder", false}}, 201);
  expect_refused(engine_, verb::post, "/api/v1/study/quizzes/generate",
                 {{R"({"question_count": 0})", "question_count"},
                  {R"({"question_count": 21})", "question_count"},
                  {R"({"difficulty": "hard"})", "difficulty"},
                  {R"({"material_ids": "x"})", "material_ids"},
                  {R"({"focus_note": ")" + std::string(201, 'a') + R"("})", "focus_note"}});

  // Six questions are asked for but five come back: the one mistake first, as 错题重练, then the four
  // the sheet holds. Indexes start at 1.
  const json quiz = call(verb::post, "/api/v1/study/quizzes/generate", {{"subject", "数学"}, {"question_count", 6}}, 201);
  EXPECT_EQ(quiz["generated_by_llm"], false);
  EXPECT_EQ(quiz["used_mistakes"], true);
  EXPECT_EQ(quiz["status"], "pending");
  EXPECT_EQ(quiz["source_titles"], json({"期中卷"}));
  // ASSERT, because the lines below index into the questions.
  ASSERT_EQ(quiz["total_count"], 5) << "one mistake and the four questions the sheet has";
  EXPECT_EQ(quiz["questions"][0]["type"], "错题重练");
  EXPECT_EQ(quiz["questions"][1]["index"], 2);
  const std::string id = quiz["id"];
  EXPECT_EQ(call(verb::get, "/api/v1/study/quizzes")[0]["id"], id);

  // Auto-grading only checks. "1.375" matches the mistake's 11/8. Question 2 comes from the sheet
  // and has no reference answer, so it is reported as unanswered with a prompt to grade by hand.
  // The blank answer to question 3 is left out of items.
  const json checked = call(verb::post, "/api/v1/study/quizzes/" + id + "/auto-grade",
                            {{"answers", {{{"index", 1}, {"student_answer", "1.375"}}, {{"index", 2}, {"student_answer", "B"}},
                                          {{"index", 3}, {"student_answer", "  "}}}}});
  EXPECT_EQ(checked["graded_by_llm"], false);
  EXPECT_EQ(checked["items"], json::parse(R"([{"index":1,"user_result":"correct","feedback":"回答正确"},
                                              {"index":2,"user_result":"unanswered","feedback":"请对照原卷手动判分"}])"));
  EXPECT_EQ(call(verb::get, "/api/v1/study/quizzes")[0]["status"], "pending") << "checking stores nothing";

  const json grading = {{"results",
                         {{{"index", 1}, {"user_result", "correct"}, {"error_reason", nullptr}, {"student_answer", "11/8"}},
                          {{"index", 2}, {"user_result", "wrong"}, {"error_reason", "careless"}, {"student_answer", "A"}},
                          {{"index", 3}, {"user_result", "unanswered"}, {"error_reason", nullptr}, {"student_answer", ""}}}},
                        {"auto_record_mistakes", true},
                        {"create_review_reminder", true}};
  // Applying the same grading twice must give the same counts, one mistake and one reminder; the
  // unanswered question counts as neither correct nor wrong.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(call(verb::patch, "/api/v1/study/quizzes/" + id + "/grade", grading), json({{"correct_count", 1}, {"wrong_count", 1}}));
  }
  json from_quiz = json::array();
  for (const auto& mistake : call(verb::get, "/api/v1/study/mistakes")) {
    if (mistake["quiz_id"] == id) from_quiz.push_back(mistake);
  }
  ASSERT_EQ(from_quiz.size(), 1u) << "grading twice keeps one mistake per wrong question";
  EXPECT_EQ(from_quiz[0]["question_index"], 2);
  EXPECT_EQ(from_quiz[0]["error_reason"], "careless");
  EXPECT_EQ(from_quiz[0]["student_answer"], "A");
  // The recorded mistake keeps the sheet's title and the page the question came from.
  EXPECT_EQ(from_quiz[0]["source_ref"], "《期中卷》第1页");
  EXPECT_EQ(reminders_of("study_quiz").size(), 1u) << "one reminder per quiz";
  const json graded = call(verb::get, "/api/v1/study/quizzes")[0];
  EXPECT_EQ(graded["status"], "completed");
  EXPECT_EQ(graded["questions"][1]["user_result"], "wrong");
  EXPECT_TRUE(graded["questions"][2]["user_result"].is_null()) << "ungraded counts neither way";

  // An index outside the quiz (9 of 5) and an unknown user_result are refused.
  call(verb::patch, "/api/v1/study/quizzes/" + id + "/grade", {{"results", {{{"index", 9}, {"user_result", "wrong"}}}}}, 400);
  call(verb::patch, "/api/v1/study/quizzes/" + id + "/grade", {{"results", {{{"index", 1}, {"user_result", "maybe"}}}}}, 400);
  call(verb::delete_, "/api/v1/study/quizzes/" + id, nullptr, 204);
  // Deleting the quiz also removes its review reminder.
  EXPECT_TRUE(reminders_of("study_quiz").empty());
  call(verb::delete_, "/api/v1/study/quizzes/" + id, nullptr, 404);
}

// The worksheet belongs to the default profile, so naming it under another profile is answered
// with 404, as if it did not exist.
TEST_F(StudyQuizzesTest, MaterialsOfAnotherProfileAreNotFound) {
  const std::string material = add_worksheet("卷.txt", kWorksheet);
  const std::string other = call(verb::post, "/api/v1/study/profiles",
                                 {{"name", "乐乐"}, {"stage", "primary"}, {"grade", "小学一年级"}, {"subjects", {"数学"}}}, 201)["id"];
  call(verb::post, "/api/v1/study/quizzes/generate", {{"profile_id", other}, {"material_ids", {material}}}, 404);
  const json quiz = call(verb::post, "/api/v1/study/quizzes/generate", {{"material_ids", {material}}, {"question_count", 2}}, 201);
  EXPECT_EQ(quiz["total_count"], 2);
  // Generating for the default profile stored nothing under the other profile.
  EXPECT_TRUE(call(verb::get, "/api/v1/study/quizzes?profile_id=" + other).empty());
}

}  // namespace
}  // namespace quorvell::engine::testing
