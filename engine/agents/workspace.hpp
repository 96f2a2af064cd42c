#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "core/localized.hpp"

namespace quorvell::engine::agents {

// The folders a workspace must keep clear of: the engine's home and the user's home folder.
struct WorkspaceBounds {
  std::filesystem::path engine_home;
  std::filesystem::path user_home;
};

// The canonical form of the folder a client named, when a tool may work in it: an absolute path
// of at most 4,096 characters to an existing directory owned by the engine's user, neither the
// file-system root nor the home folder itself, neither inside nor around the engine's home.
// Otherwise the reason, naming the field.
[[nodiscard]] std::expected<std::filesystem::path, Localized> checked_workspace(
    const std::string& given, const WorkspaceBounds& bounds);

// Before each run: the stored folder must still resolve to itself and pass the same checks.
[[nodiscard]] std::expected<void, Localized> recheck_workspace(const std::filesystem::path& stored,
                                                               const WorkspaceBounds& bounds);

}  // namespace quorvell::engine::agents
