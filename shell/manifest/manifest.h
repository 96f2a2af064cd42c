// The shell's constant description: identity, windows, the embedded page and the default icon.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_config.h"

namespace quorvell::manifest {

inline constexpr std::string_view kProductName = "Quorvell";
inline constexpr std::string_view kVersion = "0.1.0";
inline constexpr std::string_view kIdentifier = "com.quorvell.desktop";
inline constexpr std::string_view kAppOrigin = "quorvell://localhost";
inline constexpr std::string_view kDevServerUrl = "http://127.0.0.1:5173/";

// Where the windows load the page from: the embedded table through the application's own scheme,
// or the development server in development builds.
[[nodiscard]] std::string page_base_url();

// The two windows, "main" and "quick-capture", loading their pages under the base URL.
[[nodiscard]] std::vector<platform::WindowConfig> manifest_windows(std::string_view base_url);

// The 32 x 32 default window icon (icons/32x32.png, made at build time).
[[nodiscard]] platform::Icon default_window_icon();

// The whole manifest, or why it could not be made.
[[nodiscard]] std::expected<platform::AppConfig, std::string> make_manifest();

}  // namespace quorvell::manifest
