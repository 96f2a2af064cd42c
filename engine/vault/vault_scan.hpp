#pragma once

#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "vault/vault_files.hpp"
#include "vault/vault_location.hpp"

namespace quorvell::engine {

// One folder met by a walk of the managed folder: its descriptor, its path relative to the
// vault and its note files. A visit's error (errno) ends the walk.
using FolderVisit = std::function<std::expected<void, int>(
    const FolderHandle& folder, const std::string& rel_folder, const std::vector<FolderEntry>& notes)>;

// Visits the managed folder of `where` and every folder below it, opened from their parents
// without following links; links, hidden entries and files other than notes are skipped. A
// folder that went away or became a link meanwhile is skipped; any other failure (the managed
// folder missing, a folder that cannot be read) ends the walk with its errno, so that a
// partial walk is never taken for the whole vault.
[[nodiscard]] std::expected<void, int> walk_managed_folders(const VaultLocation& where,
                                                            const FolderVisit& visit);

}  // namespace quorvell::engine
