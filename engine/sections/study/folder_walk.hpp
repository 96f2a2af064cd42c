#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvell::engine::study {

// A worksheet file found in a materials folder.
struct FoundFile {
  // The path under the folder, with "/" between the parts.
  std::string rel_path;
  std::uintmax_t size = 0;
  // Modification time in nanoseconds of the file clock, to tell a changed file.
  std::int64_t mtime = 0;
};

// The files of the library's kinds under `folder`, sorted by path and at most `limit`: no
// hidden or "~$" (office lock) files or folders, at most 8 folders deep, and no symbolic link
// that leads outside the folder (linked folders are not entered).
[[nodiscard]] std::vector<FoundFile> walk_materials_folder(const std::filesystem::path& folder, std::size_t limit);

// The subject of a file by its path: the first folder, or "未分类" for a file at the top; its
// topics: the folders below that one.
[[nodiscard]] std::string subject_of(const std::string& rel_path);
[[nodiscard]] std::vector<std::string> topics_of(const std::string& rel_path);

}  // namespace quorvell::engine::study
