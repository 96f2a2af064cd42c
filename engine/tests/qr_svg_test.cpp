// The pairing QR code is read back by a real QR reader (zbarimg) from the rendered SVG.
#include "sections/qr_svg.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

// Runs a shell command through popen and returns everything it printed, or an empty string when
// the pipe cannot be opened. Each fgets reads at most 511 characters, and each piece is appended
// up to its terminating null.
std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return "";
  std::string output;
  std::array<char, 512> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), pipe.get()) != nullptr) output += chunk.data();
  return output;
}

TEST(QrSvg, ReaderDecodesTheEncodedText) {
  TempDir dir;
  for (const std::string text : {"http://192.168.1.20:18790/?token=qv_AbC-_123xyzXYZ0987654321abcdefghijklmnopq",
                                 "https://quorvell.example/pair"}) {
    auto svg = qr_svg(text);
    ASSERT_TRUE(svg) << svg.error();
    const auto svg_file = dir.path() / "code.svg";
    const auto png_file = dir.path() / "code.png";
    std::ofstream(svg_file) << *svg;
    // Paths are single-quoted for the shell. The PNG is rendered at 400 by 400 pixels for zbarimg,
    // which prints the raw text followed by a newline.
    ASSERT_EQ(std::system(("rsvg-convert -w 400 -h 400 -o '" + png_file.string() + "' '" +
                           svg_file.string() + "'").c_str()), 0);
    auto decoded = run("zbarimg --raw -q '" + png_file.string() + "'");
    EXPECT_EQ(decoded, text + "\n");
  }
}

TEST(QrSvg, DataUrlIsBase64OfTheSvg) {
  // Six input bytes give exactly eight base64 characters, so the expected value has no '='
  // padding.
  EXPECT_EQ(svg_data_url("<svg/>"), "data:image/svg+xml;base64,PHN2Zy8+");
}

TEST(QrSvg, TooLongTextIsAnError) {
  EXPECT_FALSE(qr_svg(std::string(8000, 'x')));
}

}  // namespace
}  // namespace quorvell::engine::testing
