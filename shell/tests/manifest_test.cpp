/*
 * Checks the two window declarations built from a base address, the product identity with the page
 * served for both window addresses, and the built-in 32-pixel window icon.
 */
#include "manifest/manifest.h"

#include <gtest/gtest.h>

namespace quorvell::manifest {
namespace {

TEST(ManifestWindows, DeclareTheMainAndQuickCaptureWindows) {
  // The main window takes the base address as its URL, and the quick-capture window takes the base
  // with "quick-capture" appended.
  auto windows = manifest_windows("quorvell://localhost/");
  ASSERT_EQ(windows.size(), 2u);
  const auto& main = windows[0];
  const auto& quick = windows[1];

  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, "quorvell://localhost/");
  EXPECT_EQ(main.title, "Quorvell");
  EXPECT_EQ(main.inner_size, (platform::Size{1280, 820}));
  EXPECT_EQ(main.min_inner_size, (platform::Size{960, 640}));
  EXPECT_TRUE(main.centered && main.visible && main.resizable && main.decorations);
  EXPECT_FALSE(main.transparent || main.always_on_top || main.skip_taskbar);
  EXPECT_TRUE(main.file_drop);

  EXPECT_EQ(quick.label, "quick-capture");
  EXPECT_EQ(quick.url, "quorvell://localhost/quick-capture");
  EXPECT_EQ(quick.title, "Quorvell Quick Capture");
  EXPECT_EQ(quick.inner_size, (platform::Size{640, 160}));
  // The quick-capture window has no minimum size at all, unlike main's 960×640.
  EXPECT_FALSE(quick.min_inner_size);
  EXPECT_TRUE(quick.centered && quick.transparent && quick.always_on_top && quick.skip_taskbar);
  EXPECT_FALSE(quick.visible || quick.resizable || quick.decorations);
  EXPECT_TRUE(quick.file_drop);
}

TEST(Manifest, ServesThePageForBothWindowAddresses) {
  auto manifest = make_manifest();
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest->identity.product_name, "Quorvell");
  EXPECT_EQ(manifest->identity.version, "0.1.0");
  EXPECT_EQ(manifest->identity.identifier, "com.quorvell.desktop");
  auto root = manifest->assets("/");
  auto capture = manifest->assets("/quick-capture");
  ASSERT_TRUE(root && capture);
  EXPECT_EQ(root->media_type, "text/html; charset=utf-8");
  // Both addresses give identical bytes, so one page serves both windows.
  EXPECT_EQ(root->bytes, capture->bytes);
  EXPECT_NE(root->bytes.find("<html"), std::string::npos);
}

TEST(DefaultIcon, IsAThirtyTwoPixelRgbaSquareWithTransparentCorners) {
  auto icon = default_window_icon();
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 32);
  // 32 × 32 pixels × 4 bytes of RGBA gives 4096.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  auto alpha = [&](int x, int y) {
    // Pixel (x, y) starts at (y*32 + x)*4 and alpha is its fourth byte, e.g. (16, 2) gives (64 +
    // 16)*4 + 3 = 323.
    return icon.rgba[static_cast<std::size_t>((y * 32 + x) * 4 + 3)];
  };
  EXPECT_EQ(alpha(0, 0), 0);  // outside the rounded corner
  EXPECT_EQ(alpha(31, 31), 0);
  EXPECT_EQ(alpha(16, 2), 255);  // the square's edge
  EXPECT_EQ(alpha(4, 28), 255);
  // The dark square, and the light monogram stem at x = 90/128 of the width.
  const auto* square = &icon.rgba[(26 * 32 + 16) * 4];
  const auto* stem = &icon.rgba[(18 * 32 + 22) * 4];
  // Each channel runs 0–255, so the three add up to at most 765: under 150 is dark, over 600 is
  // light.
  EXPECT_LT(square[0] + square[1] + square[2], 150);
  EXPECT_GT(stem[0] + stem[1] + stem[2], 600);
}

}  // namespace
}  // namespace quorvell::manifest
