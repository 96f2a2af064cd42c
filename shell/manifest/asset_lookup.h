// Serving the embedded page: which file answers a request path.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "manifest/embedded_asset.h"
#include "platform/app_config.h"

namespace quorvell::manifest {

// The table entry that answers the path, trying in order: the path, the path + ".html",
// the path + "/index.html", then "index.html" (after dropping one trailing "/" and
// percent-decoding); null when none exists.
[[nodiscard]] const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table,
                                              std::string_view request_path);

// The decompressed file for the path with its media type, or nothing (not found, or bytes that
// fail to decompress).
[[nodiscard]] std::optional<platform::ServedAsset> serve_asset(std::span<const EmbeddedAsset> table,
                                                               std::string_view request_path);

// The path with %XX sequences decoded; malformed sequences stay as written.
[[nodiscard]] std::string percent_decode(std::string_view text);

}  // namespace quorvell::manifest
