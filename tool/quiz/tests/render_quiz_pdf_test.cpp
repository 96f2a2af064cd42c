/*
 * Calls run_render_quiz_pdf directly. It checks that an A4 sheet is written into directories that
 * are created for it, with a correct page count. It checks that bad input or an unusable output
 * path leaves the directory and any earlier file as they were. It checks that a write cut short by
 * a file-size limit leaves no file behind.
 */
#include "tool/quiz/render_quiz_pdf.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "quiz_fixtures.h"

namespace quorvell::quiz {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::question;
using testing::quiz;
using testing::TempDir;
using testing::write_file;

// Names in `dir` other than the ones a test wrote itself.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // Sorted so that comparisons do not depend on directory order.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RenderQuizPdf, WritesAnA4SheetIntoMissingDirectoriesAndCountsItsPages) {
  const TempDir dir;
  json questions = json::array();
  for (int i = 1; i <= 12; ++i) questions.push_back(question(i, "题目 " + std::to_string(i)));
  write_file(dir.file("quiz.json"), quiz(false, questions).dump());
  const std::string output = dir.file("a/b/sheet.pdf");

  const tool::PdfGenOutput result = run_render_quiz_pdf(dir.file("quiz.json"), output);
  ASSERT_TRUE(result.ok) << result.error.value_or("");
  EXPECT_EQ(result.path, output);
  EXPECT_EQ(result.error, std::nullopt);
  const auto pdf = testing::PdfProbe::open(output);
  ASSERT_TRUE(pdf);
  EXPECT_GT(pdf->page_count(), 1);
  EXPECT_EQ(result.page_count, pdf->page_count());
  for (int page = 0; page < pdf->page_count(); ++page) {
    const auto [width, height] = pdf->page_size(page);
    // A4 in points: 210 by 297 mm at 72 points per inch.
    EXPECT_NEAR(width, 595.28, 0.01);
    EXPECT_NEAR(height, 841.89, 0.01);
  }
  const auto last = pdf->lines(pdf->page_count() - 1);
  EXPECT_EQ(last.back().text, "Quorvell K12 · 第 " + std::to_string(result.page_count) + " 页");
  // Only sheet.pdf is in the new directory, so no temporary or partial file is left beside it.
  EXPECT_EQ(entries(dir.path() / "a" / "b"), std::vector<std::string>{"sheet.pdf"});
  // The written file must be readable by other users.
  EXPECT_EQ(fs::status(output).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST(RenderQuizPdf, FailuresWriteNothingAndKeepAnEarlierFile) {
  const TempDir dir;
  write_file(dir.file("good.json"), quiz(true, json::array()).dump());
  write_file(dir.file("bad.json"), R"({"title": 1})");
  fs::create_directory(dir.file("taken"));
  write_file(dir.file("blocker"), "a file where a directory should be");
  write_file(dir.file("old.pdf"), "earlier sheet");
  struct Case {
    std::string input, output, error;
  };
  // Two cases fail on the input and two on the output path: a directory, and a path that runs
  // through a regular file.
  const std::vector<Case> cases = {
      {dir.file("missing.json"), dir.file("old.pdf"), "Invalid quiz JSON"},
      {dir.file("bad.json"), dir.file("old.pdf"), "Invalid quiz JSON"},
      {dir.file("good.json"), dir.file("taken"), "Failed to create PDF context"},
      {dir.file("good.json"), dir.file("blocker/sheet.pdf"), "Failed to create PDF context"},
  };
  for (const Case& c : cases) {
    const tool::PdfGenOutput result = run_render_quiz_pdf(c.input, c.output);
    EXPECT_FALSE(result.ok) << c.output;
    EXPECT_EQ(result.path, c.output);
    EXPECT_EQ(result.page_count, 0);
    EXPECT_EQ(result.error, c.error);
  }
  // No new names appear, and old.pdf keeps its earlier content even when it was the target.
  EXPECT_EQ(entries(dir.path()),
            (std::vector<std::string>{"bad.json", "blocker", "good.json", "old.pdf", "taken"}));
  EXPECT_TRUE(fs::is_empty(dir.file("taken")));
  std::ifstream old(dir.file("old.pdf"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "earlier sheet");
}

TEST(RenderQuizPdf, WriteFailureLeavesNoPartialFile) {
  const TempDir dir;
  json questions = json::array();
  // Forty questions with 300-character stems make the output larger than the 4 KiB limit set
  // below.
  for (int i = 1; i <= 40; ++i) questions.push_back(question(i, std::string(300, 'x')));
  write_file(dir.file("quiz.json"), quiz(true, questions).dump());
  const std::string output = dir.file("sheet.pdf");

  // In a child whose files may not grow past 4 KiB, so that writing the sheet fails midway.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Ignoring SIGXFSZ turns an oversized write into a failed write call instead of killing the
    // child.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const tool::PdfGenOutput result = run_render_quiz_pdf(dir.file("quiz.json"), output);
    // _exit skips the exit handlers of the forked copy of the test process. Status 0 means the
    // expected failure result was seen.
    _exit(!result.ok && result.page_count == 0 && result.error == "Failed to write PDF" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Only the input remains, so the failed write left no partial sheet.
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"quiz.json"});
}

}  // namespace
}  // namespace quorvell::quiz
