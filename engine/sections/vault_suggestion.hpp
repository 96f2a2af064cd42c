#pragma once

#include <string>

#include "core/config.hpp"

namespace quorvell::engine {

// Where a notes vault would suggest itself, for the settings form's placeholder: the vault the
// notes application opened last according to its configuration (obsidian.json under
// $XDG_CONFIG_HOME, else ~/.config), else "ObsidianVault" in the user's documents folder
// ($XDG_DOCUMENTS_DIR, else the user-dirs.dirs entry, else ~/Documents). Reads only; creates
// nothing. Empty when neither HOME nor XDG_DOCUMENTS_DIR is known.
[[nodiscard]] std::string suggested_vault_path(const EnvironmentLookup& environment);

}  // namespace quorvell::engine
