// The mistake notebook over loopback: new mistakes, the review schedule and their reminders.
#include <gtest/gtest.h>

#include "core/local_time.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using nlohmann::json;

// Each test starts its own engine and talks to it through JSON calls that record a non-fatal
// failure on any unexpected status.
class StudyMistakesTest : public ::testing::Test {
 protected:
  json call(verb method, const std::string& target, const json& body = nullptr, unsigned expected = 200) {
    auto result = engine_.call(method, target, body.is_null() ? "" : body.dump(), {{"Content-Type", "application/json"}});
    EXPECT_EQ(result.status, expected) << target << " " << result.body;
    return result.body.empty() ? json() : result.json();
  }
  json create(json body) { return call(verb::post, "/api/v1/study/mistakes", std::move(body), 201); }
  // Only reminders whose source_type is study_mistake are kept, so reminders from other sources do
  // not change the counts.
  json review_reminders() {
    json found = json::array();
    for (const auto& reminder : call(verb::get, "/api/v1/reminders")) {
      if (reminder["source_type"] == "study_mistake") found.push_back(reminder);
    }
    return found;
  }
  // "YYYY-MM-DDT19:00:00" of the local day `days` from today.
  static std::string evening(int days) {
    // Built from today's local date. Callers compare by prefix, so anything after the seconds,
    // such as an offset, is ignored.
    return local_date(now_instant() + std::chrono::days(days)) + "T19:00:00";
  }

  RunningEngine engine_;
};

TEST_F(StudyMistakesTest, NewMistakesAreCheckedAndFirstReviewedTomorrowEvening) {
  // Each body is paired with the field it breaks: a blank question, an unknown error_reason, a
  // non-boolean create_reminder and an empty subject.
  expect_refused(engine_, verb::post, "/api/v1/study/mistakes",
                 {{R"({"question_text": "   "})", "question_text"},
                  {R"({"question_text": "1+1", "error_reason": "lazy"})", "error_reason"},
                  {R"({"question_text": "1+1", "create_reminder": "yes"})", "create_reminder"},
                  {R"({"question_text": "1+1", "subject": ""})", "subject"}});
  // Omitted fields take defaults: the question is trimmed, subject 数学, knowledge_point 综合考点,
  // error_reason concept, status unmastered, count 0, and the first review tomorrow at 19:00 local
  // time.
  const json mistake = create({{"question_text", " 3/4 + 1/8 = ? "}, {"student_answer", "4/12"}, {"create_reminder", true}});
  EXPECT_EQ(mistake["question_text"], "3/4 + 1/8 = ?");
  EXPECT_EQ(mistake["subject"], "数学");
  EXPECT_EQ(mistake["knowledge_point"], "综合考点");
  EXPECT_EQ(mistake["error_reason"], "concept");
  EXPECT_EQ(mistake["mastery_status"], "unmastered");
  EXPECT_EQ(mistake["review_count"], 0);
  EXPECT_TRUE(mistake["next_review_at"].get<std::string>().starts_with(evening(1))) << mistake["next_review_at"];
  const json profiles = call(verb::get, "/api/v1/study/profiles");
  // With no profile_id, the mistake goes to the first listed profile.
  EXPECT_EQ(mistake["profile_id"], profiles[0]["id"]);
  const json reminders = review_reminders();
  ASSERT_EQ(reminders.size(), 1u);
  EXPECT_EQ(reminders[0]["source_id"], mistake["id"]);
  // The reminder fires exactly at next_review_at.
  EXPECT_EQ(reminders[0]["trigger_at"], mistake["next_review_at"]);

  create({{"question_text", "no reminder"}, {"create_reminder", false}});
  EXPECT_EQ(review_reminders().size(), 1u);
  // An unknown profile_id gives 404. Deleting the mistake removes its reminder, and a second
  // delete gives 404.
  call(verb::post, "/api/v1/study/mistakes", {{"question_text", "x"}, {"profile_id", "nobody"}}, 404);
  call(verb::delete_, "/api/v1/study/mistakes/" + mistake["id"].get<std::string>(), nullptr, 204);
  EXPECT_TRUE(review_reminders().empty()) << "the mistake's reminder goes with it";
  call(verb::delete_, "/api/v1/study/mistakes/" + mistake["id"].get<std::string>(), nullptr, 404);
}

// Each pass raises review_count and pushes the next review further out: a count of 1 means 2 days,
// 2 means 4 days, and the third pass marks the mistake mastered with no next review. A failure
// resets the count to 0 and schedules the review for tomorrow evening.
TEST_F(StudyMistakesTest, ReviewsFollowTheScheduleToMastery) {
  const std::string id = create({{"question_text", "7 × 8 = ?"}, {"create_reminder", false}})["id"];
  struct Step {
    bool passed;
    bool create_reminder;
    std::string status;
    int count;
    int days;  // 0: no next review
  };
  const std::vector<Step> steps{
      {true, false, "reviewing", 1, 2},   {true, false, "reviewing", 2, 4}, {false, true, "unmastered", 0, 1},
      {true, false, "reviewing", 1, 2},   {true, true, "reviewing", 2, 4},  {true, false, "mastered", 3, 0},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto& step = steps[i];
    const json reviewed = call(verb::post, "/api/v1/study/mistakes/" + id + "/review",
                               {{"passed", step.passed}, {"create_reminder", step.create_reminder}});
    EXPECT_EQ(reviewed["mastery_status"], step.status) << "step " << i;
    EXPECT_EQ(reviewed["review_count"], step.count) << "step " << i;
    if (step.days == 0) {
      EXPECT_TRUE(reviewed["next_review_at"].is_null()) << "step " << i;
    } else {
      EXPECT_TRUE(reviewed["next_review_at"].get<std::string>().starts_with(evening(step.days)))
          << "step " << i << ": " << reviewed["next_review_at"];
    }
    // A reminder exists only when that review asked for one. The reminder made at step 2 is gone
    // after step 3, which asked for none.
    EXPECT_EQ(review_reminders().size(), step.create_reminder ? 1u : 0u) << "step " << i;
  }
  // A non-boolean passed gives 400, and an unknown mistake gives 404.
  call(verb::post, "/api/v1/study/mistakes/" + id + "/review", {{"passed", "yes"}}, 400);
  call(verb::post, "/api/v1/study/mistakes/unknown/review", {{"passed", true}}, 404);
}

TEST_F(StudyMistakesTest, ADeletedProfileTakesItsMistakesAndTheirRemindersAlong) {
  const std::string kept = create({{"question_text", "kept"}, {"create_reminder", true}})["id"];
  const std::string other = call(verb::post, "/api/v1/study/profiles",
                                 {{"name", "乐乐"}, {"stage", "primary"}, {"grade", "小学一年级"}, {"subjects", {"数学"}}}, 201)["id"];
  create({{"profile_id", other}, {"question_text", "goes"}, {"create_reminder", true}});
  ASSERT_EQ(review_reminders().size(), 2u);
  // Deleting the second profile removes its mistake and that mistake's reminder. The first
  // profile's mistake and reminder remain.
  call(verb::delete_, "/api/v1/study/profiles/" + other, nullptr, 204);
  const json left = review_reminders();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]["source_id"], kept);
  const json mistakes = call(verb::get, "/api/v1/study/mistakes");
  ASSERT_EQ(mistakes.size(), 1u);
  EXPECT_EQ(mistakes[0]["id"], kept);
}

// Expected order: newest, then first, which share tomorrow evening and so fall back to newest
// first. Next comes later, due in two days. The mastered mistake, which has no next review, comes
// last.
TEST_F(StudyMistakesTest, ListShowsOpenMistakesByNextReviewThenNewest) {
  const std::string mastered = create({{"question_text", "mastered"}, {"create_reminder", false}})["id"];
  for (int i = 0; i < 3; ++i) call(verb::post, "/api/v1/study/mistakes/" + mastered + "/review", {{"passed", true}});
  const std::string later = create({{"question_text", "later"}, {"create_reminder", false}})["id"];
  call(verb::post, "/api/v1/study/mistakes/" + later + "/review", {{"passed", true}});
  const std::string first = create({{"question_text", "first"}, {"create_reminder", false}})["id"];
  const std::string newest = create({{"question_text", "newest"}, {"create_reminder", false}})["id"];
  std::vector<std::string> order;
  for (const auto& mistake : call(verb::get, "/api/v1/study/mistakes")) order.push_back(mistake["id"]);
  EXPECT_EQ(order, (std::vector<std::string>{newest, first, later, mastered}));
}

}  // namespace
}  // namespace quorvell::engine::testing
