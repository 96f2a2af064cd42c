/*
 * Chooses a media type for a bundle file. It first matches the text after the last dot in the file
 * name, case-insensitively, against a fixed table. Failing that, it compares the lowered first
 * bytes of the content with known signatures, and otherwise returns the generic binary type.
 */
#include "manifest/media_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace quorvell::manifest {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kByExtension{{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"txt", "text/plain; charset=utf-8"},
    {"wasm", "application/wasm"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kBySignature{{
    {"\xFF\xD8\xFF", "image/jpeg"},
    {"\x89PNG\r\n\x1A\n", "image/png"},
    {"GIF8", "image/gif"},
    {"<svg", "image/svg+xml"},
    {"<!doctype html", "text/html; charset=utf-8"},
}};

std::string lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

}  // namespace

std::string media_type_for(std::string_view path, std::string_view content) {
  // Only the final path component is examined, so a dot in a directory name such as "v1.2/readme"
  // is not taken as an extension.
  auto name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  if (auto dot = name.rfind('.'); dot != std::string_view::npos) {
    // ".PNG" and ".png" both map to image/png, while a name ending in "." gives an empty extension
    // that matches nothing.
    std::string extension = lower(name.substr(dot + 1));
    for (const auto& [known, type] : kByExtension) {
      if (known == extension) return std::string(type);
    }
  }
  // Lowering 16 bytes covers the longest signature, "<!doctype html" at 14 characters, and because
  // both sides are lowered, "<!DOCTYPE HTML" also matches.
  std::string start = lower(content.substr(0, 16));
  for (const auto& [signature, type] : kBySignature) {
    if (start.starts_with(lower(signature))) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace quorvell::manifest
