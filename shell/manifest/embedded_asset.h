// One file of the embedded page: its key ("/index.html"), media type and Brotli bytes.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace quorvell::manifest {

struct EmbeddedAsset {
  std::string_view path;
  std::string_view media_type;
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t original_size;
};

// The table generated at build time from the page's build output (or the placeholder page).
[[nodiscard]] std::span<const EmbeddedAsset> embedded_assets();

// Hash sources ('sha256-...') of the inline scripts of "/index.html", as built.
[[nodiscard]] std::span<const std::string_view> index_inline_script_hashes();

}  // namespace quorvell::manifest
