#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quorvell::engine {

// A file of the page, ready to send.
struct StaticFile {
  std::string content;
  std::string content_type;
  std::string cache_control;
};

// Serves the page's files from one directory with the single-page fallback: a path without a
// file extension that names no file answers index.html. No path leaves the directory, whether
// by "..", an encoded "%2e%2e" (the path arrives decoded) or a symbolic link pointing out.
class StaticFiles {
 public:
  // `root` may be empty: then nothing is served.
  explicit StaticFiles(const std::filesystem::path& root);

  // The file for a decoded request path, or nullopt (unknown, outside the root, unreadable).
  [[nodiscard]] std::optional<StaticFile> find(const std::string& path) const;

 private:
  [[nodiscard]] std::optional<std::filesystem::path> inside_root(const std::string& path) const;

  std::filesystem::path root_;
};

// The Content-Type for a file name, by its extension.
[[nodiscard]] std::string content_type_for(const std::filesystem::path& file);

}  // namespace quorvell::engine
