/*
 * Serves the page's files from a root made canonical at construction. find() passes the decoded
 * path through inside_root(), which joins it segment by segment, resolves links and keeps the
 * result below the root. It then applies the index.html fallbacks, reads the file whole, and picks
 * its Content-Type and cache policy.
 */
#include "web/static_files.hpp"

#include <fstream>
#include <map>
#include <sstream>

#include "api/router.hpp"

namespace quorvell::engine {

namespace {

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool within(const std::filesystem::path& path, const std::filesystem::path& root) {
  // Compares whole components, not characters: under root /srv/web, the path /srv/web2/x differs
  // at "web2" and so is outside.
  auto [root_end, path_at] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return root_end == root.end();
}

}  // namespace

StaticFiles::StaticFiles(const std::filesystem::path& root) {
  std::error_code ec;
  // On failure the root is cleared, so find() serves nothing.
  if (!root.empty()) root_ = std::filesystem::canonical(root, ec);
  if (ec) root_.clear();
}

std::optional<std::filesystem::path> StaticFiles::inside_root(const std::string& path) const {
  std::filesystem::path candidate = root_;
  for (const auto& segment : path_segments(path)) {
    // Dot segments are refused outright; a link that points out is caught after resolution.
    if (segment == "." || segment == "..") return std::nullopt;
    candidate /= segment;
  }
  std::error_code ec;
  // weakly_canonical resolves links in the part that exists, so a link leading out of the root
  // fails within().
  auto resolved = std::filesystem::weakly_canonical(candidate, ec);
  if (ec || !within(resolved, root_)) return std::nullopt;
  return resolved;
}

std::optional<StaticFile> StaticFiles::find(const std::string& path) const {
  if (root_.empty()) return std::nullopt;
  auto file = inside_root(path);
  if (!file) return std::nullopt;
  std::error_code ec;
  if (std::filesystem::is_directory(*file, ec)) *file /= "index.html";
  if (!std::filesystem::is_regular_file(*file, ec)) {
    auto segments = path_segments(path);
    // A missing "/app.js" stays a miss; a missing "/settings/profile", with no dot in its last
    // segment, answers the root's index.html.
    bool looks_like_file = !segments.empty() && segments.back().find('.') != std::string::npos;
    if (looks_like_file) return std::nullopt;
    file = root_ / "index.html";
  }
  auto content = read_file(*file);
  if (!content) return std::nullopt;
  // Paths under /assets/ may be cached for a year unchecked; the rest, index.html included, is
  // revalidated.
  bool hashed_asset = path.starts_with("/assets/");
  return StaticFile{std::move(*content), content_type_for(*file),
                    hashed_asset ? "public, max-age=31536000, immutable" : "no-cache"};
}

std::string content_type_for(const std::filesystem::path& file) {
  static const std::map<std::string, std::string> types = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
      {".map", "application/json"},
      {".wasm", "application/wasm"},
  };
  // The match is exact and case-sensitive: "logo.PNG" gets application/octet-stream.
  auto found = types.find(file.extension().string());
  return found == types.end() ? "application/octet-stream" : found->second;
}

}  // namespace quorvell::engine
