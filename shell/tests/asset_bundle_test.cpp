/*
 * Tests for the asset bundle helpers: which inline scripts are hashed, that the embedded page's
 * recorded hashes match a fresh hashing of its served bytes, that a directory on disk is read into
 * keyed, typed entries, and that output of brotli_compress is served back by serve_asset as the
 * original text.
 */
#include "manifest/asset_bundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "manifest/asset_lookup.h"
#include "manifest/embedded_asset.h"

namespace quorvell::manifest {
namespace {

// SHA-256("abc") in Base64, the standard test vector.
constexpr const char* kAbcSource = "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='";

TEST(InlineScriptHashes, HashesOnlyScriptsWithoutSource) {
  struct Case {
    const char* html;
    std::vector<std::string> expected;
  };
  // Each case pairs markup with the hashes expected in document order: tag names match regardless
  // of case, only a real src attribute excludes a script (data-src does not), and an unclosed
  // script yields nothing.
  const Case cases[] = {
      {"<head><script>abc</script></head>", {kAbcSource}},
      {"<SCRIPT type=\"text/javascript\">abc</SCRIPT>", {kAbcSource}},
      {"<script type=\"module\" crossorigin src=\"/assets/index.js\"></script>", {}},
      {"<script data-src=\"x\">abc</script>", {kAbcSource}},
      {"<script>abc</script><script src=\"a.js\"></script><script>abc</script>",
       {kAbcSource, kAbcSource}},
      {"<script>abc", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(inline_script_hashes(c.html), c.expected) << c.html;
}

TEST(InlineScriptHashes, EmbeddedPageRecordsTheHashOfItsInlineScript) {
  auto index = serve_asset(embedded_assets(), "/index.html");
  ASSERT_TRUE(index);
  auto expected = inline_script_hashes(index->bytes);
  ASSERT_FALSE(expected.empty()) << "the embedded page has an inline script";
  // Copying the recorded hashes into a vector makes the comparison element by element, so any
  // difference in count or order fails.
  std::vector<std::string> recorded(index_inline_script_hashes().begin(),
                                    index_inline_script_hashes().end());
  EXPECT_EQ(recorded, expected);
}

TEST(ReadBundle, ReadsEveryFileWithItsKeyAndMediaType) {
  auto root = std::filesystem::path(testing::TempDir()) / "bundle-read";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "assets");
  std::ofstream(root / "index.html") << "<!doctype html><p>hi</p>";
  std::ofstream(root / "assets" / "index-x1.js") << "console.log(1)";
  auto files = read_bundle(root);
  ASSERT_TRUE(files) << files.error();
  ASSERT_EQ(files->size(), 2u);
  // The expected order puts "/assets/index-x1.js" ahead of "/index.html", as a byte-wise sort of
  // the keys does; keys start at "/" with the bundle directory removed.
  EXPECT_EQ((*files)[0].path, "/assets/index-x1.js");
  EXPECT_EQ((*files)[0].media_type, "text/javascript; charset=utf-8");
  EXPECT_EQ((*files)[1].path, "/index.html");
  EXPECT_EQ((*files)[1].content, "<!doctype html><p>hi</p>");
  EXPECT_FALSE(read_bundle(root / "missing"));
}

TEST(BrotliCompress, RoundTripsThroughTheServer) {
  std::string text(10000, 'x');
  text += "tail";
  auto compressed = brotli_compress(text);
  ASSERT_TRUE(compressed);
  // Ten thousand repeated characters compress well, so a smaller result shows the bytes were
  // actually compressed rather than copied.
  EXPECT_LT(compressed->size(), text.size());
  const auto* data = reinterpret_cast<const unsigned char*>(compressed->data());
  // The entry holds both the compressed size and the original size; requesting "/" reaches this
  // "/index.html" entry and decompresses it.
  EmbeddedAsset table[] = {{"/index.html", "text/html", data, compressed->size(), text.size()}};
  auto served = serve_asset(table, "/");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->bytes, text);
}

}  // namespace
}  // namespace quorvell::manifest
