// What the application is built from: identity, windows, the page's files and the default icon.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/icon.h"
#include "platform/window.h"

namespace quorvell::platform {

struct AppIdentity {
  std::string product_name;
  std::string version;
  std::string identifier;  // reverse-DNS, also the single-instance name
};

struct ServedAsset {
  std::string bytes;
  std::string media_type;
};

// Answers a request path of the application's own scheme ("/", "/assets/x.js?v=1" without the
// query) with the file to serve, or nothing for "not found".
using AssetResolver = std::function<std::optional<ServedAsset>(std::string_view path)>;

struct AppConfig {
  AppIdentity identity;
  std::vector<WindowConfig> windows;
  AssetResolver assets;
  std::optional<Icon> default_window_icon;
};

}  // namespace quorvell::platform
