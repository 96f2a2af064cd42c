#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/child_process.hpp"
#include "core/config.hpp"
#include "core/localized.hpp"

namespace quorvell::engine::agents {

// The uncommitted work in a folder, as the diff view shows it.
struct DiffRecord {
  bool is_git_repo = false;
  std::optional<std::string> branch;
  std::vector<std::string> changed_files;
  std::string unified_diff;

  [[nodiscard]] nlohmann::json to_json() const;
};

// A refused commit: what the user reads; `conflict` for the 409 cases (nothing to commit, not a
// repository, Git's own refusal), otherwise a failure of the engine.
struct CommitRefusal {
  Localized message;
  bool conflict = true;
};

// Runs Git for the review of a tool's work: never a pager, an external diff, a text converter, a
// file-system monitor, optional locks or a hook; reads within 10 s, a commit within 60 s.
class GitReview {
 public:
  // `hooks_folder` is an empty folder of the engine's given to Git as its hooks folder.
  GitReview(EnvironmentLookup environment, std::filesystem::path hooks_folder)
      : environment_(std::move(environment)), hooks_folder_(std::move(hooks_folder)) {}

  // True when `folder` lies in a Git work tree (false also when Git is missing).
  [[nodiscard]] bool inside_work_tree(const std::filesystem::path& folder) const;

  // Branch (short commit id when detached), changed files (at most 1,000) and the unified diff
  // against HEAD (the empty tree before a first commit) with up to 50 untracked text files as
  // new files, cut at 1 MiB with a line saying so. A folder outside Git answers is_git_repo false.
  [[nodiscard]] std::expected<DiffRecord, std::string> diff(const std::filesystem::path& folder) const;

  // `git diff --stat` against HEAD (or the empty tree), for reports; empty outside Git.
  [[nodiscard]] std::string diff_stat(const std::filesystem::path& folder) const;

  // Stages everything (.gitignore honoured) and commits it with `message`; Git's output.
  [[nodiscard]] std::expected<std::string, CommitRefusal> commit_all(const std::filesystem::path& folder,
                                                                     const std::string& message) const;

 private:
  [[nodiscard]] std::expected<CapturedRun, std::string> git(const std::filesystem::path& folder,
                                                      std::vector<std::string> arguments,
                                                      std::chrono::seconds limit,
                                                      std::size_t output_limit = 1u << 20) const;
  [[nodiscard]] std::string base_revision(const std::filesystem::path& folder) const;

  EnvironmentLookup environment_;
  std::filesystem::path hooks_folder_;
};

}  // namespace quorvell::engine::agents
