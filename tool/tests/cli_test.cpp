// The program run as a child: exact JSON lines, exit statuses and a silent standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tool/cli/dispatch.h"
#include "tool/testing/fixture_documents.h"
#include "tool/tests/run_program.h"
#include "tool/tests/temp_dir.h"

namespace quorvell::tool {
namespace {

using testing::ocr_program;
using testing::run_program;
using testing::TempDir;

// The usage failure as the program prints it: an ocr-shaped failure record with kUsage as the
// error, then a newline. kUsage is spliced in unescaped, so it must hold nothing that JSON would
// escape.
std::string usage_line() {
  return R"({"ok":false,"pages":[],"text":"","page_count":0,"error":")" + std::string(kUsage) +
         "\"}\n";
}

// The command is spliced in unescaped, so only plain ASCII commands are used with this helper.
std::string unknown_line(const std::string& command) {
  return R"({"ok":false,"pages":[],"text":"","page_count":0,"error":"Unknown command: )" + command +
         "\"}\n";
}

// No arguments, or "ocr" without a path, gives the usage line. Anything else gives "Unknown
// command": a wrongly cased name, a name this program does not handle, or "render-pdf" with too
// few arguments. These are the only cases in this file that exit with status 1.
TEST(Cli, UsageAndUnknownCommandsExitWithStatusOne) {
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{}, usage_line()},
      {{"ocr"}, usage_line()},
      {{"OCR", "scan.png"}, unknown_line("OCR")},
      {{"render-pdf", "a.pdf"}, unknown_line("render-pdf")},
      {{"render-quiz-pdf", "quiz.json"}, unknown_line("render-quiz-pdf")},
      {{"convert", "a.pdf", "out"}, unknown_line("convert")},
  };
  for (const auto& c : cases) {
    const auto run = run_program(ocr_program(), c.args);
    EXPECT_EQ(run.out, c.line) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "");
  }
}

// The byte 0xff makes the command invalid UTF-8, so encoding the "Unknown command" error fails and
// the fixed fallback line is printed instead, still with status 1.
TEST(Cli, ACommandThatCannotBeEncodedPrintsTheFallbackLine) {
  const auto run = run_program(ocr_program(), {"bad-\xff", "x"});
  EXPECT_EQ(run.out, R"({"ok":false,"error":"json encode failed"})"
                     "\n");
  EXPECT_EQ(run.exit_status, 1);
}

// Copies the first half of the source's bytes to the target, rounding odd sizes down, and returns
// the target path. A missing source gives an empty target.
std::string truncated_copy(const std::string& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(target, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  return target;
}

// Builds each broken input afresh in a temporary directory: directories with file names, zero-byte
// files, text under a PDF name, a half PNG, a PDF with no pages, an encrypted PDF and an oversized
// PNG.
class CliBadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.file("folder"));
    std::filesystem::create_directory(dir_.file("folder.pdf"));
    std::ofstream(dir_.file("empty.png"));
    std::ofstream(dir_.file("empty.pdf"));
    std::ofstream(dir_.file("notes.pdf")) << "just some text, not a PDF\n";
    std::ofstream(dir_.file("plain.txt")) << "a file where a directory should be\n";
    ASSERT_TRUE(testing::write_text_png(dir_.file("text.png"), "Truncated"));
    truncated_copy(dir_.file("text.png"), dir_.file("truncated.png"));
    ASSERT_TRUE(testing::write_text_pdf(dir_.file("one.pdf"), {{.text = "One page"}}));
    ASSERT_TRUE(testing::write_boxes_pdf(dir_.file("none.pdf"), {}));
    ASSERT_TRUE(testing::write_encrypted_pdf(dir_.file("locked.pdf")));
    // 20000 x 20000 is 400 million pixels, which the image decoder refuses as too many.
    ASSERT_TRUE(testing::write_blank_png(dir_.file("huge.png"), 20000, 20000));
  }
  TempDir dir_;
};

// Bad input is reported in the JSON line, so every case exits 0. The extension picks the message:
// a path ending in ".pdf" gives "Failed to open PDF", even for a directory, and any other path
// gives "Failed to load image". A document with no pages succeeds with nothing in it. An output
// directory that cannot be made under a plain file still gives ok with no files.
TEST_F(CliBadInput, EachGivesOneLineWithStatusZeroAndNothingOnStandardError) {
  const std::string image_failed =
      R"({"ok":false,"pages":[],"text":"","page_count":0,"error":"Failed to load image"})"
      "\n";
  const std::string pdf_failed =
      R"({"ok":false,"pages":[],"text":"","page_count":0,"error":"Failed to open PDF"})"
      "\n";
  const std::string render_failed =
      R"({"ok":false,"files":[],"page_count":0,"error":"Failed to open PDF"})"
      "\n";
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"ocr", "missing.png"}, image_failed},
      {{"ocr", "missing.pdf"}, pdf_failed},
      {{"ocr", "folder"}, image_failed},
      {{"ocr", "folder.pdf"}, pdf_failed},
      {{"ocr", "empty.png"}, image_failed},
      {{"ocr", "empty.pdf"}, pdf_failed},
      {{"ocr", "truncated.png"}, image_failed},
      {{"ocr", "notes.pdf"}, pdf_failed},
      {{"ocr", "locked.pdf"}, pdf_failed},
      {{"ocr", "huge.png"}, image_failed},
      {{"ocr", "--max-pages", "5"}, image_failed},  // "--max-pages" is the input path here
      {{"ocr", "none.pdf"},
       R"({"ok":true,"pages":[],"text":"","page_count":0})"
       "\n"},
      {{"render-pdf", "missing.pdf", "out"}, render_failed},
      {{"render-pdf", "notes.pdf", "out"}, render_failed},
      {{"render-pdf", "locked.pdf", "out"}, render_failed},
      {{"render-pdf", "none.pdf", "out", "--page", "3"},
       R"({"ok":true,"files":[],"page_count":0})"
       "\n"},
      {{"render-pdf", "one.pdf", "plain.txt/out"},
       R"({"ok":true,"files":[],"page_count":1})"
       "\n"},
  };
  for (const auto& c : cases) {
    // Each run starts in the fixture directory, so the relative names resolve there.
    const auto run = run_program(ocr_program(), c.args, dir_.path().string());
    EXPECT_EQ(run.out, c.line) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.exit_status, 0) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.err, "") << ::testing::PrintToString(c.args);
  }
}

// How much of a half PDF a parser recovers can vary, so only the shape is checked: one valid JSON
// document, and no output on standard error.
TEST_F(CliBadInput, ATruncatedPdfNeitherCrashesNorPrintsWarnings) {
  truncated_copy(dir_.file("one.pdf"), dir_.file("cut.pdf"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"ocr", "cut.pdf"}, {"render-pdf", "cut.pdf", "cut-out"}}) {
    const auto run = run_program(ocr_program(), args, dir_.path().string());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    // Exactly one newline means a single line with its terminator.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
  }
}

// A blank page gives an empty string in "pages" but is left out of "text". The other pages are
// headed "[第N页]" and separated by a blank line. With "--max-pages 1" only page 1 is read, yet
// page_count stays 3, and "ocr" ignores "--page". An image has no header and a page_count of 1,
// and an uppercase ".PNG" extension is accepted.
TEST(CliOcr, RecognisesAPdfPageByPageAndAnImageAsOnePage) {
  TempDir dir;
  ASSERT_TRUE(testing::write_text_pdf(
      dir.file("lesson.pdf"),
      {{.text = "The quick brown fox jumps over the lazy dog.\n我们今天学习数学和语文。"},
       {},
       {.text = "學習中文很有意思\nPage three has English too."}}));
  ASSERT_TRUE(testing::write_text_png(dir.file("Lesson.PNG"), "Reading text from images"));
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"ocr", "lesson.pdf"},
       R"({"ok":true,"pages":["The quick brown fox jumps over the lazy dog.\n我们今天学习数学和语文。",)"
       R"("","學習中文很有意思\nPage three has English too."],)"
       R"("text":"[第1页]\nThe quick brown fox jumps over the lazy dog.\n我们今天学习数学和语文。)"
       R"(\n\n[第3页]\n學習中文很有意思\nPage three has English too.","page_count":3})"
       "\n"},
      {{"ocr", "lesson.pdf", "--max-pages", "1", "--page", "3"},
       R"({"ok":true,"pages":["The quick brown fox jumps over the lazy dog.\n我们今天学习数学和语文。"],)"
       R"("text":"[第1页]\nThe quick brown fox jumps over the lazy dog.\n我们今天学习数学和语文。",)"
       R"("page_count":3})"
       "\n"},
      {{"ocr", "Lesson.PNG"},
       R"({"ok":true,"pages":["Reading text from images"],"text":"Reading text from images",)"
       R"("page_count":1})"
       "\n"},
  };
  for (const auto& c : cases) {
    const auto run = run_program(ocr_program(), c.args, dir.path().string());
    EXPECT_EQ(run.out, c.line) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
  }
}

// The relative "./pages" is resolved against the working directory with the "./" dropped. Only 12
// of the 14 pages are written even with a limit of 40, while page_count still reports 14. With
// "--page 2" only page_002.jpg is written.
TEST(CliRenderPdf, ListsAbsolutePathsForARelativeDirectoryAndCapsAtTwelvePages) {
  TempDir dir;
  ASSERT_TRUE(
      testing::write_boxes_pdf(dir.file("long.pdf"), std::vector<std::string>(14, "0 0 100 100")));
  const auto base = dir.path().string();
  std::string files;
  // Builds the expected list of names padded to three digits: the ternary adds the second zero
  // below 10, so page 1 gives page_001 and page 12 gives page_012.
  for (int page = 1; page <= 12; ++page) {
    files += std::string(files.empty() ? "" : ",") + "\"" + base + "/pages/page_0" +
             (page < 10 ? "0" : "") + std::to_string(page) + ".jpg\"";
  }
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"render-pdf", "long.pdf", "./pages", "--max-pages", "40"},
       R"({"ok":true,"files":[)" + files +
           R"(],"page_count":14})"
           "\n"},
      {{"render-pdf", "long.pdf", "pages", "--page", "2"},
       R"({"ok":true,"files":[")" + base +
           R"(/pages/page_002.jpg"],"page_count":14})"
           "\n"},
  };
  for (const auto& c : cases) {
    const auto run = run_program(ocr_program(), c.args, base);
    EXPECT_EQ(run.out, c.line) << ::testing::PrintToString(c.args);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
}  // namespace quorvell::tool
