/*
 * Assembles the application description from the identity constants, the two window configurations
 * pointed at the page base URL, an asset callback over the embedded table and the drawn default
 * icon. make_manifest refuses to build it when the table cannot answer "/index.html".
 */
#include "manifest/manifest.h"

#include "manifest/asset_lookup.h"
#include "manifest/embedded_asset.h"

namespace quorvell::manifest {

std::string page_base_url() {
#ifdef QUORVELL_DEV_SERVER
  return std::string(kDevServerUrl);
#else
  return std::string(kAppOrigin) + "/";
#endif
}

std::vector<platform::WindowConfig> manifest_windows(std::string_view base_url) {
  platform::WindowConfig main;
  main.label = "main";
  main.url = std::string(base_url);
  main.title = "Quorvell";
  main.inner_size = {1280, 820};
  main.min_inner_size = platform::Size{960, 640};

  platform::WindowConfig quick_capture;
  quick_capture.label = "quick-capture";
  quick_capture.url = std::string(base_url) + "quick-capture";
  quick_capture.title = "Quorvell Quick Capture";
  quick_capture.inner_size = {640, 160};
  quick_capture.visible = false;
  quick_capture.resizable = false;
  quick_capture.decorations = false;
  quick_capture.transparent = true;
  quick_capture.always_on_top = true;
  quick_capture.skip_taskbar = true;
  return {main, quick_capture};
}

std::expected<platform::AppConfig, std::string> make_manifest() {
  auto table = embedded_assets();
  if (!find_asset(table, "/index.html")) {
    return std::unexpected("the embedded page has no /index.html");
  }
  platform::AppConfig config;
  config.identity = {std::string(kProductName), std::string(kVersion), std::string(kIdentifier)};
  config.windows = manifest_windows(page_base_url());
  // The span is captured by value, and every request decompresses its file anew through
  // serve_asset.
  config.assets = [table](std::string_view path) { return serve_asset(table, path); };
  config.default_window_icon = default_window_icon();
  return config;
}

}  // namespace quorvell::manifest
