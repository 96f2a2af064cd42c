/*
 * Walks the managed folder depth first. walk_managed_folders opens the prefix folder with
 * MissingFolders::fail, so a missing folder is an error and is not created. walk lists each folder
 * and hands its note entries to the visitor before descending. It then opens each subfolder from
 * its parent's handle. Subfolders that vanished are skipped; any other errno, including one
 * returned by the visitor, stops the whole walk.
 */
#include "vault/vault_scan.hpp"

#include <cerrno>

#include "api/router.hpp"
#include "vault/note_facts.hpp"

namespace quorvell::engine {

namespace {

// Deeper than this is a loop of bind mounts or something else no person made.
constexpr int kDeepestFolder = 64;

bool gone(int error) { return error == ENOENT || error == ELOOP || error == ENOTDIR; }

std::expected<void, int> walk(const FolderHandle& folder, const std::string& rel_folder, int depth,
                              const FolderVisit& visit) {
  auto entries = list_vault_folder(folder);
  if (!entries) return std::unexpected(entries.error());
  std::vector<FolderEntry> notes;
  std::vector<std::string> folders;
  for (auto& entry : *entries) {
    if (entry.is_folder) {
      folders.push_back(std::move(entry.name));
    } else if (is_note_name(entry.name)) {
      notes.push_back(std::move(entry));
    }
  }
  if (auto visited = visit(folder, rel_folder, notes); !visited) return visited;
  // A folder at depth 64 is still visited, but its subfolders are not. The walk returns success
  // here, not an error.
  if (depth >= kDeepestFolder) return {};
  for (const auto& name : folders) {
    auto sub = open_vault_subfolder(folder, name);
    // gone treats ENOENT, ELOOP and ENOTDIR as a folder that was removed or replaced between
    // listing and opening, so it is skipped.
    if (!sub && gone(sub.error())) continue;
    if (!sub) return std::unexpected(sub.error());
    if (auto walked = walk(*sub, join_vault_path(rel_folder, name), depth + 1, visit); !walked)
      return walked;
  }
  return {};
}

}  // namespace

std::expected<void, int> walk_managed_folders(const VaultLocation& where, const FolderVisit& visit) {
  auto root = open_vault_folder(where.vault, path_segments(where.prefix), MissingFolders::fail);
  if (!root) return std::unexpected(root.error());
  return walk(*root, where.prefix, 0, visit);
}

}  // namespace quorvell::engine
