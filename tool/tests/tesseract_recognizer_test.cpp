#include "tool/ocr/tesseract_recognizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <thread>

#include "tool/image/decode_image.h"
#include "tool/testing/fixture_documents.h"
#include "tool/tests/temp_dir.h"

namespace quorvell::tool {
namespace {

// One recogniser reads several images in turn, as a multi-page run does.
TEST(TesseractRecognizer, ReadsChineseWithoutSpacesAndEnglishWithThemLineByLine) {
  testing::TempDir dir;
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Reading text from images\n我们今天学习数学和语文。",
       "Reading text from images\n我们今天学习数学和语文。"},
      {"學習中文很有意思", "學習中文很有意思"},
      {" ", ""},
  };
  TesseractRecognizer recognizer;
  for (const auto& c : cases) {
    const auto path = dir.file("text.png");
    ASSERT_TRUE(testing::write_text_png(path, c.text));
    auto image = decode_image_file(path);
    ASSERT_TRUE(image.has_value()) << image.error();
    const auto text = recognizer.recognize_text(**image);
    ASSERT_TRUE(text.has_value()) << text.error();
    EXPECT_EQ(*text, c.expected);
  }
}

std::ptrdiff_t thread_count() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                       std::filesystem::directory_iterator{});
}

// Pages are recognised on worker threads, one per processor: Tesseract's own parallel regions
// must stay on the worker's thread there too, or the workers oversubscribe the machine.
TEST(TesseractRecognizer, StartsNoThreadsOfItsOwnOnAWorkerThread) {
  testing::TempDir dir;
  const auto path = dir.file("text.png");
  ASSERT_TRUE(testing::write_text_png(path, "Reading text from images"));
  auto image = decode_image_file(path);
  ASSERT_TRUE(image.has_value()) << image.error();
  // As in a run: the first worker is the main thread, the others start later.
  TesseractRecognizer on_main;
  EXPECT_EQ(on_main.recognize_text(**image).value_or(""), "Reading text from images");
  const auto before = thread_count();
  std::ptrdiff_t during = 0;
  std::jthread([&] {
    TesseractRecognizer on_worker;
    EXPECT_EQ(on_worker.recognize_text(**image).value_or(""), "Reading text from images");
    during = thread_count();
  }).join();
  EXPECT_EQ(during, before + 1);
}

}  // namespace
}  // namespace quorvell::tool
