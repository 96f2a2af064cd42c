// Turning the page's build output into the embedded asset table (used by the build step).
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvell::manifest {

struct BundleFile {
  std::string path;  // "/assets/index.js": from the bundle root, with a leading "/"
  std::string media_type;
  std::string content;
};

// Every regular file under the directory, sorted by path; an error names what could not be read.
[[nodiscard]] std::expected<std::vector<BundleFile>, std::string> read_bundle(
    const std::filesystem::path& root);

// The bytes compressed with Brotli at its highest quality, or the error.
[[nodiscard]] std::expected<std::string, std::string> brotli_compress(std::string_view bytes);

// "'sha256-' + Base64 of the SHA-256 digest + '", the hash source for a script's text.
[[nodiscard]] std::string sha256_hash_source(std::string_view text);

// The hash sources of the page's inline scripts (script elements without a src attribute),
// in page order.
[[nodiscard]] std::vector<std::string> inline_script_hashes(std::string_view html);

// C++ source defining embedded_assets() and index_inline_script_hashes() for these files.
[[nodiscard]] std::expected<std::string, std::string> render_asset_table(
    const std::vector<BundleFile>& files);

}  // namespace quorvell::manifest
