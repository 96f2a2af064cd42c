#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "api/api_types.hpp"

namespace quorvell::engine {

// Where notes go: the notes vault the user set and the managed folder inside it that the
// engine writes to.
struct VaultLocation {
  // The vault folder with every link resolved.
  std::filesystem::path vault;
  // The managed folder's path relative to the vault, "/"-separated; empty for the whole vault.
  std::string prefix;
};

// A 409: the vault or a note is not in a state to be written.
[[nodiscard]] inline ApiError vault_conflict(Localized message) {
  return {409, std::move(message)};
}

// What every endpoint that writes a note answers (409) when no vault folder is set.
[[nodiscard]] const Localized& no_vault_message();

// True when `error` is the answer for no vault set (not an unusable one).
[[nodiscard]] bool means_no_vault(const ApiError& error);

// The vault named by the settings' `obsidian_vault_path` and `obsidian_managed_prefix`.
// A 409 with no_vault_message() when no folder is set; a 409 when it is not an absolute path to
// an existing folder (a missing folder is never created) or the prefix leaves the vault.
[[nodiscard]] std::expected<VaultLocation, ApiError> locate_vault(const nlohmann::json& settings);

// `prefix` and `folder` joined with "/", leaving out empty parts.
[[nodiscard]] std::string join_vault_path(const std::string& prefix, const std::string& folder);

}  // namespace quorvell::engine
