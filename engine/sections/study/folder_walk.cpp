/*
 * Lists the worksheet files under a materials folder and reads a subject and topics from each
 * file's relative path. walk_materials_folder resolves the folder to its canonical path. It walks
 * that path, prunes hidden, "~$", linked and too-deep folders, and keeps regular files whose
 * extension kind_of_extension accepts. Each result's path is relative to that root with "/"
 * separators, and subject_of and topics_of split it through parts_of.
 */
#include "sections/study/folder_walk.hpp"

#include <algorithm>

#include "sections/study/material_kinds.hpp"

namespace quorvell::engine::study {

namespace {

namespace fs = std::filesystem;

// A folder at this depth is not entered. Depth 0 is the folder's own entries, so a kept file lies
// at most 9 path parts down.
constexpr int kDeepest = 8;

bool hidden(const fs::path& name) {
  const std::string text = name.string();
  return text.starts_with('.') || text.starts_with("~$");
}

bool inside(const fs::path& path, const fs::path& root) {
  // Compares whole path components, so "/m/x" is inside "/m" but "/mx" is not.
  const auto [end, _] = std::ranges::mismatch(root, path);
  return end == root.end();
}

std::vector<std::string> parts_of(const std::string& rel_path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto slash = rel_path.find('/', start);
    // With no further slash, npos minus start takes the rest of the path, so "a/b/c.pdf" gives
    // "a", "b", "c.pdf".
    parts.push_back(rel_path.substr(start, slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

}  // namespace

std::vector<FoundFile> walk_materials_folder(const fs::path& folder, std::size_t limit) {
  std::vector<FoundFile> found;
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return found;
  fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    const fs::directory_entry& entry = *walk;
    const fs::path name = entry.path().filename();
    std::error_code entry_ec;
    const bool link = entry.is_symlink(entry_ec);
    const bool directory = entry.is_directory(entry_ec);
    if (hidden(name) || (directory && (link || walk.depth() >= kDeepest))) {
      // Stops the walk from descending into the skipped folder; a skipped file needs nothing more.
      if (directory) walk.disable_recursion_pending();
      continue;
    }
    if (!entry.is_regular_file(entry_ec) || !kind_of_extension(name.extension().string())) continue;
    // canonical() yields an empty path on failure, and an empty path is never inside the root, so
    // a link that cannot be resolved is dropped too.
    if (link && !inside(fs::canonical(entry.path(), entry_ec), root)) continue;
    const auto size = entry.file_size(entry_ec);
    const auto mtime = entry.last_write_time(entry_ec);
    if (entry_ec) continue;
    found.push_back({.rel_path = entry.path().lexically_relative(root).generic_string(),
                     .size = size,
                     .mtime = std::chrono::duration_cast<std::chrono::nanoseconds>(mtime.time_since_epoch()).count()});
  }
  // Sorting before truncating keeps the same first `limit` paths on every walk of an unchanged
  // folder.
  std::ranges::sort(found, {}, &FoundFile::rel_path);
  if (found.size() > limit) found.resize(limit);
  return found;
}

std::string subject_of(const std::string& rel_path) {
  const auto parts = parts_of(rel_path);
  return parts.size() > 1 ? parts.front() : "未分类";
}

std::vector<std::string> topics_of(const std::string& rel_path) {
  auto parts = parts_of(rel_path);
  if (parts.size() <= 2) return {};
  return {parts.begin() + 1, parts.end() - 1};
}

}  // namespace quorvell::engine::study
