#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "api/api_types.hpp"

namespace quorvell::engine {

// The folders a notes vault must keep clear of.
struct ProtectedFolders {
  // The user's home directory; empty when unknown.
  std::filesystem::path user_home;
  // The engine's own home (database, token, backups).
  std::filesystem::path engine_home;
};

// Checks the settings a client changes, beyond their types: `obsidian_vault_path` empty or an
// absolute path, not "/", not the user's home, not in or above the engine home, and an existing
// folder or one that could be created; `obsidian_managed_prefix` relative, without "..", a
// backslash or a control character; the URLs empty or http/https. A 400 naming the first bad
// field. Nothing is created.
[[nodiscard]] std::expected<void, ApiError> check_settings_changes(const nlohmann::json& changes,
                                                                   const ProtectedFolders& folders);

}  // namespace quorvell::engine
