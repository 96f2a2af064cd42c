// The program on one worker and on several gives the same bytes: the JSON line for "ocr" and
// "render-pdf", and the JPEG files. Run under ThreadSanitizer as well (label "threads").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "tool/testing/fixture_documents.h"
#include "tool/tests/run_program.h"
#include "tool/tests/temp_dir.h"

namespace quorvell::tool {
namespace {

namespace fs = std::filesystem;
using testing::FixturePage;
using testing::ocr_program;
using testing::run_program;
using testing::TempDir;

const char* const kWords[] = {"apple", "river", "candle", "forest", "garden", "island", "marble"};

// Small pages keep recognition quick: one line of words, drawn as text or as a scan.
FixturePage small_page(std::size_t number, char kind) {
  FixturePage page{.width = 300, .height = 110, .text = "", .scanned = false};
  if (kind == 'B') return page;
  page.text = "Page " + std::to_string(number) + " " + kWords[number % std::size(kWords)];
  page.scanned = kind == 'S';
  return page;
}

// A PDF with one page per letter of `kinds`: T text, S scanned, B blank.
std::string text_pdf(const TempDir& dir, const std::string& name, const std::string& kinds) {
  std::vector<FixturePage> pages;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    pages.push_back(small_page(i + 1, kinds[i]));
  }
  const auto path = dir.file(name);
  EXPECT_TRUE(testing::write_text_pdf(path, pages));
  return path;
}

struct Case {
  std::string name;
  std::string kinds;  // the expected page texts: T or S have text, anything else none
  std::vector<std::string> options;
};

class PageWorkersProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    text_pdf(*dir_, "one.pdf", "T");
    text_pdf(*dir_, "two.pdf", "SS");
    text_pdf(*dir_, "seven.pdf", "TSBTSTS");
    text_pdf(*dir_, "twenty.pdf", "TSTBTSTTSTBTSTTSTSTT");
    // The second page has no width and cannot be drawn; the fourth has a box but no text.
    ASSERT_TRUE(testing::write_boxes_pdf(dir_->file("gap.pdf"),
                                         {"0 0 300 100", "0 0 0 100", "0 0 300 100", "0 0 300 100"},
                                         {"Page one apple", "Page two river", "Page three candle"}));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static std::vector<Case> cases() {
    return {
        {"one.pdf", "T", {}},
        {"two.pdf", "SS", {}},
        {"seven.pdf", "TSBTSTS", {}},
        {"twenty.pdf", "TSTBTSTTSTBTSTTSTSTT", {}},
        {"gap.pdf", "TXTB", {}},
        {"seven.pdf", "TSBTS", {"--max-pages", "5"}},
    };
  }

  // The run on `workers` workers; checks that it printed nothing on standard error and exited 0.
  static std::string run(const std::vector<std::string>& args, const std::string& workers) {
    const auto result = run_program(ocr_program(), args, dir_->path().string(),
                                    {"QUORVELL_OCR_THREADS=" + workers});
    EXPECT_EQ(result.exit_status, 0) << ::testing::PrintToString(args) << ", " << workers;
    EXPECT_EQ(result.err, "");
    return result.out;
  }

  static TempDir* dir_;
};

TempDir* PageWorkersProgram::dir_ = nullptr;

TEST_F(PageWorkersProgram, OcrPrintsTheSameLineOnOneWorkerAndOnSeveral) {
  for (const auto& c : cases()) {
    std::vector<std::string> args{"ocr", c.name};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const std::string alone = run(args, "1");
    // The one-worker run really read the pages, so the comparison is not between two empty runs.
    const auto result = nlohmann::json::parse(alone);
    ASSERT_EQ(result["pages"].size(), c.kinds.size()) << alone;
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      const bool inked = c.kinds[i] == 'T' || c.kinds[i] == 'S';
      EXPECT_EQ(result["pages"][i].get<std::string>().empty(), !inked) << c.name << " page " << i;
    }
    EXPECT_EQ(run(args, "4"), alone) << c.name;
  }
}

// Every file in `directory` by name, with its bytes.
std::map<std::string, std::string> files_in(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::string bytes(entry.file_size(), '\0');
    std::ifstream(entry.path(), std::ios::binary).read(bytes.data(), std::ssize(bytes));
    files[entry.path().filename().string()] = std::move(bytes);
  }
  return files;
}

TEST_F(PageWorkersProgram, RenderPdfWritesTheSameFilesOnOneWorkerAndOnSeveral) {
  auto all = cases();
  all.push_back({"twenty.pdf", "S", {"--page", "6"}});
  for (const auto& c : all) {
    std::vector<std::string> args{"render-pdf", c.name, "out"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto out = dir_->path() / "out";
    const std::string alone = run(args, "1");
    const auto alone_files = files_in(out);
    // render-pdf writes at most 12 pages, and none for a page that cannot be drawn.
    const std::string written = c.kinds.substr(0, 12);
    EXPECT_EQ(alone_files.size(),
              written.size() - static_cast<std::size_t>(std::ranges::count(written, 'X')))
        << alone;
    fs::remove_all(out);
    for (const std::string workers : {"2", "4"}) {
      EXPECT_EQ(run(args, workers), alone) << c.name << " on " << workers << " workers";
      EXPECT_TRUE(files_in(out) == alone_files) << c.name << " on " << workers << " workers";
      fs::remove_all(out);
    }
  }
}

}  // namespace
}  // namespace quorvell::tool
