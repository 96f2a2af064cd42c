/*
 * Tests decode_image_file, which reads an image into a Leptonica Pix held by a PixPtr, or returns
 * a message that quotes the path and gives the reason. The fixture decodes one PNG of text once.
 * Each test then rewrites that bitmap in another format, or breaks the file, and checks the
 * decoded size or the exact error.
 */
#include "tool/image/decode_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tool/testing/fixture_documents.h"
#include "tool/tests/temp_dir.h"

namespace quorvell::tool {
namespace {

// SetUp asserts that its own PNG decodes, so every test starts from a known bitmap.
class DecodeImage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::write_text_png(dir_.file("source.png"), "图像 Image"));
    auto source = decode_image_file(dir_.file("source.png"));
    ASSERT_TRUE(source.has_value()) << source.error();
    source_ = std::move(*source);
  }
  testing::TempDir dir_;
  PixPtr source_;
};

// The file names lie on purpose: the decoder goes by content, not by name.
TEST_F(DecodeImage, ReadsEveryFormatByContent) {
  const struct {
    const char* name;
    l_int32 format;
  } cases[] = {
      {"a.jpg", IFF_JFIF_JPEG},  {"b.tif", IFF_TIFF_ZIP},      {"c.gif", IFF_GIF},
      {"d.bmp", IFF_BMP},        {"e.webp", IFF_WEBP},         {"f.png", IFF_PNG},
      {"no-extension", IFF_PNG}, {"g.pdf.png", IFF_JFIF_JPEG},
  };
  // pixWrite returns 0 on success. Each rewrite must decode to the same width and height whatever
  // its name says, so "g.pdf.png" is read as the JPEG it holds.
  for (const auto& c : cases) {
    ASSERT_EQ(pixWrite(dir_.file(c.name).c_str(), source_.get(), c.format), 0) << c.name;
    const auto decoded = decode_image_file(dir_.file(c.name));
    ASSERT_TRUE(decoded.has_value()) << c.name << ": " << decoded.error();
    EXPECT_EQ(pixGetWidth(decoded->get()), pixGetWidth(source_.get())) << c.name;
    EXPECT_EQ(pixGetHeight(decoded->get()), pixGetHeight(source_.get())) << c.name;
  }
}

// The half-size image is written first ("w") and the full one appended ("a"), so a width equal to
// the small one shows that the first directory was read.
TEST_F(DecodeImage, TakesTheFirstPageOfAMultiPageTiff) {
  PixPtr small(pixScale(source_.get(), 0.5f, 0.5f));
  const auto path = dir_.file("pages.tif");
  ASSERT_EQ(pixWriteTiff(path.c_str(), small.get(), IFF_TIFF_ZIP, "w"), 0);
  ASSERT_EQ(pixWriteTiff(path.c_str(), source_.get(), IFF_TIFF_ZIP, "a"), 0);
  const auto decoded = decode_image_file(path);
  ASSERT_TRUE(decoded.has_value()) << decoded.error();
  EXPECT_EQ(pixGetWidth(decoded->get()), pixGetWidth(small.get()));
}

// The reasons run from an unreadable path (missing, or a directory), to content in no known format
// (empty, or text), to a valid header with its data cut short, to dimensions over the limit, which
// are reported with both sides.
TEST_F(DecodeImage, RefusesWhatIsNotAWholeImageOfSaneSize) {
  std::filesystem::create_directory(dir_.file("folder.png"));
  std::ofstream(dir_.file("empty.png"));
  std::ofstream(dir_.file("text.png")) << "not an image at all\n";
  {
    std::ifstream in(dir_.file("source.png"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir_.file("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  // 20000 x 20000 is over the pixel limit, yet it is cheap to write as one-bit data compressed
  // with zlib.
  ASSERT_TRUE(testing::write_blank_png(dir_.file("huge.png"), 20000, 20000));
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"missing.png", "is not a readable file"},
      {"folder.png", "is not a readable file"},
      {"empty.png", "is not an image of a supported format"},
      {"text.png", "is not an image of a supported format"},
      {"cut.png", "could not be decoded"},
      {"huge.png", "has too many pixels (20000 x 20000)"},
  };
  for (const auto& c : cases) {
    const auto decoded = decode_image_file(dir_.file(c.name));
    ASSERT_FALSE(decoded.has_value()) << c.name;
    EXPECT_EQ(decoded.error(), "'" + dir_.file(c.name) + "' " + c.reason);
  }
}

}  // namespace
}  // namespace quorvell::tool
