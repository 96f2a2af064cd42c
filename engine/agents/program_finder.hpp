#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/config.hpp"

namespace quorvell::engine::agents {

// The folders searched for a tool, in order: the absolute entries of PATH (empty, "." and
// relative ones skipped), then ~/.local/bin, ~/.npm-global/bin and ~/bin. PATH and HOME come
// from `environment`.
[[nodiscard]] std::vector<std::filesystem::path> program_folders(const EnvironmentLookup& environment);

// The first regular executable file called `name` in program_folders() that neither it nor its
// folder lets others write (a symbolic link is judged by the file it leads to and that file's
// folder as well); nullopt when there is none.
[[nodiscard]] std::optional<std::filesystem::path> find_program(const std::string& name,
                                                                const EnvironmentLookup& environment);

// The environment a tool runs with: the engine's without QUORVELL_* variables, HOME from
// `environment`, PATH from it with the program's own folder first, and no colours, a dumb
// terminal and no Git password prompts.
[[nodiscard]] std::vector<std::string> tool_environment(const std::filesystem::path& program,
                                                        const EnvironmentLookup& environment);

}  // namespace quorvell::engine::agents
