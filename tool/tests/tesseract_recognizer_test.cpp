#include "tool/ocr/tesseract_recognizer.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quorvell::tool
