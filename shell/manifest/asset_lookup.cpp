/*
 * Resolves a request path to an entry of the embedded asset table and inflates its Brotli bytes.
 * serve_asset calls find_asset, which strips one trailing slash, percent-decodes, drops a leading
 * slash and scans the table for four candidate names in turn. The matching entry is then
 * decompressed into a buffer of its recorded original size.
 */
#include "manifest/asset_lookup.h"

#include <brotli/decode.h>

#include <array>

namespace quorvell::manifest {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const EmbeddedAsset* find_exact(std::span<const EmbeddedAsset> table, std::string_view key) {
  for (const auto& asset : table) {
    // Table paths carry a leading "/" that keys lack, so the sizes differ by one and the first
    // character is skipped; for example, "/index.html" matches the key "index.html".
    if (asset.path.size() == key.size() + 1 && asset.path.substr(1) == key) return &asset;
  }
  return nullptr;
}

std::optional<std::string> decompress(const EmbeddedAsset& asset) {
  std::string bytes(asset.original_size, '\0');
  std::size_t size = bytes.size();
  auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
  // A stream that decodes to fewer bytes than original_size, or does not fit in them, counts as a
  // failure and yields nothing.
  if (BrotliDecoderDecompress(asset.compressed_size, asset.compressed, &size, out) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      size != asset.original_size) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The check i + 2 < size requires both hex digits to be present; for example, "a%2Fb" gives
    // "a/b", while a trailing "%2" or "%zz" is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      decoded.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> table,
                                std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = percent_decode(request_path);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  // A request for "/" ends up empty after the slash is dropped, so it becomes "index.html". The
  // last candidate also makes any unmatched path answer with the index page when the table has
  // one.
  const std::array<std::string, 4> candidates{path, path + ".html", path + "/index.html",
                                              "index.html"};
  for (const auto& candidate : candidates) {
    if (const auto* asset = find_exact(table, candidate)) return asset;
  }
  return nullptr;
}

std::optional<platform::ServedAsset> serve_asset(std::span<const EmbeddedAsset> table,
                                                 std::string_view request_path) {
  const auto* asset = find_asset(table, request_path);
  if (!asset) return std::nullopt;
  auto bytes = decompress(*asset);
  if (!bytes) return std::nullopt;
  return platform::ServedAsset{std::move(*bytes), std::string(asset->media_type)};
}

}  // namespace quorvell::manifest
