/*
 * Tests decode_quiz_input and read_quiz_input. A full record decodes member by member, while every
 * malformed variant and every unreadable path fails with the single message "Invalid quiz JSON".
 */
#include "tool/quiz/quiz_input.h"

#include <gtest/gtest.h>

#include <functional>

#include "quiz_fixtures.h"

namespace quorvell::quiz {
namespace {

using nlohmann::json;
using testing::question;
using testing::quiz;

TEST(QuizInput, DecodesEveryMemberAndTreatsAbsentOrNullFiguresAsNone) {
  json first = question(3, "1 + 1 = ?", json::array({"A. 1", "B. 2"}));
  first["diagram_svg"] = "<svg/>";
  // An explicit null figure decodes like an absent one: both of the checks below expect nullopt.
  first["image_path"] = nullptr;
  json second = question(7, "写出 10 以内的质数。");
  second["index"] = 7.0;  // an integral number written with a fraction part is still 7
  const auto input = decode_quiz_input(quiz(true, json::array({first, second})).dump());
  // On failure, the decoder's message is printed before the test stops.
  ASSERT_TRUE(input) << input.error();
  EXPECT_EQ(input->title, "三年级数学练习");
  EXPECT_TRUE(input->include_answers);
  ASSERT_EQ(input->questions.size(), 2U);
  const QuizPdfQuestion& q = input->questions[0];
  EXPECT_EQ(q.index, 3);
  EXPECT_EQ(q.options, (std::vector<std::string>{"A. 1", "B. 2"}));
  EXPECT_EQ(q.answer, "B");
  EXPECT_EQ(q.source_ref, "期中卷");
  EXPECT_EQ(q.diagram_svg, "<svg/>");
  EXPECT_EQ(q.image_path, std::nullopt);
  EXPECT_EQ(input->questions[1].index, 7);
  EXPECT_EQ(input->questions[1].diagram_svg, std::nullopt);
}

TEST(QuizInput, RejectsEveryMalformedRecordWithTheSameMessage) {
  // Starts from a valid one-question record and applies a single change, so each case is malformed
  // for one reason only.
  const auto with = [](const std::function<void(json&)>& change) {
    json record = quiz(false, json::array({question(1, "stem")}));
    change(record);
    return record.dump();
  };
  // 1e19 lies above the largest int64, which is about 9.22e18.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"malformed JSON", R"({"title": "x",)"},
      {"not an object", "[]"},
      {"invalid UTF-8", "{\"title\": \"\xff\"}"},
      {"missing answer", with([](json& r) { r["questions"][0].erase("answer"); })},
      {"index as text", with([](json& r) { r["questions"][0]["index"] = "1"; })},
      {"fractional index", with([](json& r) { r["questions"][0]["index"] = 1.5; })},
      {"index out of range", with([](json& r) { r["questions"][0]["index"] = 1e19; })},
      {"option not a string", with([](json& r) { r["questions"][0]["options"] = {1}; })},
      {"figure of wrong type", with([](json& r) { r["questions"][0]["image_path"] = 5; })},
      {"question not an object", with([](json& r) { r["questions"][0] = "q"; })},
      {"flag as text", with([](json& r) { r["include_answers"] = "true"; })},
      {"missing subtitle", with([](json& r) { r.erase("subtitle"); })},
      {"questions not an array", with([](json& r) { r["questions"] = json::object(); })},
  };
  for (const auto& [name, text] : cases) {
    const auto input = decode_quiz_input(text);
    ASSERT_FALSE(input) << name;
    // The same text is expected for every case, so the message does not name the member that was
    // wrong.
    EXPECT_EQ(input.error(), "Invalid quiz JSON") << name;
  }
}

TEST(QuizInput, UnreadableFileIsInvalid) {
  const testing::TempDir dir;
  // A missing file and a directory are both unreadable as JSON text.
  for (const std::string& path : {dir.file("missing.json"), dir.path().string()}) {
    const auto input = read_quiz_input(path);
    ASSERT_FALSE(input) << path;
    EXPECT_EQ(input.error(), "Invalid quiz JSON");
  }
}

}  // namespace
}  // namespace quorvell::quiz
