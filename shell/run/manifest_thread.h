// Making the manifest on a short-lived thread with an 8 MiB stack.
#pragma once

#include <expected>
#include <functional>
#include <string>

#include "platform/app_config.h"

namespace quorvell {

inline constexpr std::size_t kManifestStackBytes = 8 * 1024 * 1024;

using ManifestFactory = std::function<std::expected<platform::AppConfig, std::string>()>;

// The factory's result, produced on a thread with kManifestStackBytes of stack; stops the
// process with "unable to create thread with 8MiB stack" when that thread cannot be made.
[[nodiscard]] std::expected<platform::AppConfig, std::string> make_manifest_on_large_stack(
    const ManifestFactory& factory);

}  // namespace quorvell
