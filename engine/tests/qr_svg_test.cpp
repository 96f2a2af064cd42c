// QR codes, the pairing one and the toolbox's, are read back by a real QR reader (zbarimg) from
// the rendered SVG.
#include "sections/qr_svg.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

std::string run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return "";
  std::string output;
  std::array<char, 512> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), pipe.get()) != nullptr) output += chunk.data();
  return output;
}

// What a QR reader finds in `svg`, rendered with rsvg-convert's `size_options` ("" for the size
// the SVG gives itself).
std::string read_back(const std::string& svg, const std::filesystem::path& dir,
                      const std::string& size_options) {
  const auto svg_file = dir / "code.svg";
  const auto png_file = dir / "code.png";
  std::ofstream(svg_file) << svg;
  if (std::system(("rsvg-convert " + size_options + " -o '" + png_file.string() + "' '" +
                   svg_file.string() + "'")
                      .c_str()) != 0) {
    return "(not rendered)";
  }
  return run("zbarimg --raw -q '" + png_file.string() + "'");
}

TEST(QrSvg, ReaderDecodesTheEncodedText) {
  TempDir dir;
  for (const std::string text :
       {"http://192.168.1.20:18790/?token=qv_AbC-_123xyzXYZ0987654321abcdefghijklmnopq",
        "https://quorvell.example/pair"}) {
    auto svg = qr_svg(text);
    ASSERT_TRUE(svg) << svg.error();
    EXPECT_EQ(read_back(*svg, dir.path(), "-w 400 -h 400"), text + "\n");
  }
}

TEST(QrSvg, DataUrlIsBase64OfTheSvg) {
  EXPECT_EQ(svg_data_url("<svg/>"), "data:image/svg+xml;base64,PHN2Zy8+");
}

TEST(QrSvg, TooLongTextIsAnError) {
  EXPECT_FALSE(qr_svg(std::string(8000, 'x')));
}

TEST(ToolboxQr, CodesReadBackAtTheirScale) {
  RunningEngine engine;
  TempDir dir;
  for (const std::string text :
       {"https://example.com/a?b=1", "WIFI:T:WPA;S:Home Net;P:correct horse;;", "你好，世界"}) {
    auto made = engine.call(boost::beast::http::verb::post, "/api/v1/toolbox/qrcode",
                            nlohmann::json{{"text", text}, {"scale", 3}}.dump());
    ASSERT_EQ(made.status, 200u) << made.body;
    const std::string uri = made.json()["svg_data_uri"];
    const std::string prefix = "data:image/svg+xml;base64,";
    ASSERT_TRUE(uri.starts_with(prefix));
    std::ofstream(dir.path() / "code.b64") << uri.substr(prefix.size());
    const std::string svg = run("base64 -d '" + (dir.path() / "code.b64").string() + "'");
    EXPECT_NE(svg.find("width=\""), std::string::npos);
    EXPECT_EQ(read_back(svg, dir.path(), ""), text + "\n");
  }
  for (const char* refused : {R"({"text": "x", "scale": 21})", R"({"text": " "})"}) {
    EXPECT_EQ(engine.call(boost::beast::http::verb::post, "/api/v1/toolbox/qrcode", refused).status,
              400u);
  }
}

}  // namespace
}  // namespace quorvell::engine::testing
