#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/config.hpp"

namespace quorvell::engine {

// The Git program and how it may run: never through a shell, never asking for a password.
struct GitRunner {
  std::filesystem::path program;
  std::vector<std::string> environment;
  // For status, add and commit; for push.
  std::chrono::milliseconds local_limit = std::chrono::seconds(60);
  std::chrono::milliseconds push_limit = std::chrono::seconds(120);
};

// The Git found on the engine's PATH (nothing when there is none) with an environment that
// turns every prompt off.
[[nodiscard]] GitRunner git_runner(const EnvironmentLookup& environment);

// How a Git backup went: one line for the log, free of credentials.
struct GitBackupOutcome {
  bool succeeded = false;
  std::string detail;
};

// Commits everything in the notes vault `vault` (git add -A, then a commit unless nothing
// changed) and pushes when the branch has an upstream. Fails with the reason when the vault is
// no Git work tree, Git is missing, a step fails or runs past its limit.
[[nodiscard]] GitBackupOutcome back_up_vault_with_git(const std::filesystem::path& vault, const GitRunner& git);

// The first line of Git's error output worth showing, with any user:password@ of an address
// masked and cut to a readable length.
[[nodiscard]] std::string git_error_line(const std::string& standard_error);

}  // namespace quorvell::engine
