/*
 * Tests for find_asset, serve_asset, percent_decode and media_type_for against a fixture table
 * built like the page's build output. The cases show find_asset mapping a request to an entry by
 * key, with the page "/index.html" as the fallback; serve_asset returning the chosen entry
 * decompressed with its media type; and lookup failing when the table has no page or an entry's
 * bytes do not decompress.
 */
#include "manifest/asset_lookup.h"

#include <gtest/gtest.h>

#include "manifest/asset_bundle.h"
#include "manifest/media_type.h"

namespace quorvell::manifest {
namespace {

// A table like the page's build output, compressed as the build step does.
class AssetLookup : public testing::Test {
 protected:
  // Each content string names its own path, so a served body shows which entry was picked.
  void SetUp() override {
    for (const char* path : {"/index.html", "/assets/index-De3z.js", "/about.html",
                             "/docs/index.html", "/icon.svg", "/themes/a b.jpg"}) {
      std::string content = std::string("content of ") + path;
      compressed_.push_back(*brotli_compress(content));
      paths_.push_back(path);
      sizes_.push_back(content.size());
      types_.push_back(media_type_for(path, ""));
    }
    // The data pointers refer into the strings held by compressed_, so the table is built only
    // after every string is in place; pushing more into compressed_ afterwards could move them and
    // leave the pointers dangling.
    for (std::size_t i = 0; i < paths_.size(); ++i) {
      table_.push_back({paths_[i], types_[i],
                        reinterpret_cast<const unsigned char*>(compressed_[i].data()),
                        compressed_[i].size(), sizes_[i]});
    }
  }
  std::vector<std::string> paths_, compressed_, types_;
  std::vector<std::size_t> sizes_;
  std::vector<EmbeddedAsset> table_;
};

TEST_F(AssetLookup, ServesInFallbackOrder) {
  struct Case {
    const char* request;
    const char* served;
  };
  // Each request is matched after percent escapes are decoded and one trailing "/" is dropped: the
  // key itself, or the key with ".html" or "/index.html" added; any other request, including a
  // wrong-case key, gets "/index.html".
  const Case cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/quick-capture", "/index.html"},
      {"/quick-capture/", "/index.html"},
      {"/assets/index-De3z.js", "/assets/index-De3z.js"},
      {"/assets/index-OLD.js", "/index.html"},  // a script the table lacks gets the page
      {"/about", "/about.html"},
      {"/about/", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/themes/a%20b.jpg", "/themes/a b.jpg"},
      {"/ICON.SVG", "/index.html"},    // keys match exactly
      {"/icon.svg//", "/index.html"},  // only one trailing "/" is dropped
  };
  for (const auto& c : cases) {
    const auto* asset = find_asset(table_, c.request);
    // ASSERT ends the test at the first miss, because the next line dereferences the asset.
    ASSERT_NE(asset, nullptr) << c.request;
    EXPECT_EQ(asset->path, c.served) << c.request;
  }
}

TEST_F(AssetLookup, ServesDecompressedBytesWithTheirMediaType) {
  auto script = serve_asset(table_, "/assets/index-De3z.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->bytes, "content of /assets/index-De3z.js");
  EXPECT_EQ(script->media_type, "text/javascript; charset=utf-8");
}

TEST_F(AssetLookup, MissesWhenTheTableHasNoPage) {
  // Dropping the first entry removes "/index.html", the only fallback, so an unknown path has
  // nothing to return.
  std::vector<EmbeddedAsset> without_index(table_.begin() + 1, table_.end());
  EXPECT_EQ(find_asset(without_index, "/nothing"), nullptr);
  EXPECT_FALSE(serve_asset(without_index, "/nothing"));
}

TEST_F(AssetLookup, RefusesBytesThatDoNotDecompress) {
  const unsigned char junk[] = {1, 2, 3, 4};
  // Four arbitrary bytes that do not decompress; serve_asset must report failure rather than
  // return them as they are.
  EmbeddedAsset broken[] = {{"/index.html", "text/html", junk, sizeof junk, 100}};
  EXPECT_FALSE(serve_asset(broken, "/"));
}

TEST(PercentDecode, DecodesValidSequencesOnly) {
  EXPECT_EQ(percent_decode("/a%20b%2Fc"), "/a b/c");
  EXPECT_EQ(percent_decode("/%E4%BD%A0"), "/\xE4\xBD\xA0");
  // A "%" not followed by two hex digits, at the end or before non-hex characters, is copied
  // unchanged.
  EXPECT_EQ(percent_decode("/100%"), "/100%");
  EXPECT_EQ(percent_decode("/%zz%4"), "/%zz%4");
}

TEST(MediaType, ByExtensionThenContent) {
  struct Case {
    const char* path;
    const char* content;
    const char* type;
  };
  // A known extension decides, in any letter case; without one the content's leading bytes decide,
  // and unrecognised content gets application/octet-stream.
  const Case cases[] = {
      {"/index.html", "", "text/html; charset=utf-8"},
      {"/assets/index-De3zVQIR.js", "", "text/javascript; charset=utf-8"},
      {"/assets/index-rMi71pxB.css", "", "text/css; charset=utf-8"},
      {"/icon.svg", "", "image/svg+xml"},
      {"/manifest.webmanifest", "", "application/manifest+json"},
      {"/themes/cozy-left.JPG", "", "image/jpeg"},
      {"/themes/corner", "\xFF\xD8\xFF\xE0", "image/jpeg"},
      {"/picture", "\x89PNG\r\n\x1A\n", "image/png"},
      {"/page", "<!DOCTYPE html><html>", "text/html; charset=utf-8"},
      {"/blob", "\x01\x02", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(media_type_for(c.path, c.content), c.type) << c.path;
}

}  // namespace
}  // namespace quorvell::manifest
