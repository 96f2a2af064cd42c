/*
 * Runs Git in a tool's workspace folder to describe and commit its work. Every call goes through
 * git(), which finds the git program, gives it a tool environment without optional locks, and puts
 * options before the subcommand that turn off the file-system monitor and point hooks at the
 * engine's own folder. diff() first checks for a work tree, then reads the branch, the porcelain
 * status and a diff against base_revision(), and appends untracked text files built by
 * new_file_diff() before cutting the text at 1 MiB. commit_all() stages, checks that something is
 * staged and commits, turning each failure into a two-language CommitRefusal.
 */
#include "agents/git_review.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "agents/program_finder.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine::agents {

namespace {

using namespace std::chrono_literals;

constexpr auto kReadLimit = 10s;
constexpr auto kCommitLimit = 60s;
constexpr std::size_t kChangedFiles = 1000;
constexpr std::size_t kUntrackedFiles = 50;
constexpr std::size_t kDiffBytes = 1u << 20;
constexpr std::string_view kDiffCut = "\n[diff cut at 1 MiB]\n";

std::string first_line(const std::string& text) {
  // Keeps the text up to the first newline (all of it when there is none), with blanks trimmed, so
  // only Git's first line of output or error is used.
  return trim_blanks(text.substr(0, text.find('\n')));
}

// The paths of `git status --porcelain -z`, and which of them are untracked.
struct StatusEntries {
  std::vector<std::string> paths;
  std::vector<std::string> untracked;
};

StatusEntries parse_status(const std::string& output) {
  StatusEntries entries;
  std::size_t at = 0;
  while (at < output.size()) {
    const auto end = output.find('\0', at);
    const std::string record = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? output.size() : end + 1;
    if (record.size() < 4) continue;
    const std::string path = record.substr(3);
    // For a rename or copy, the next NUL field holds the old path. It is skipped here so it is not
    // read as a record of its own, and the new path is the one kept.
    if (record[0] == 'R' || record[0] == 'C') {
      // The original path follows as its own field.
      const auto next = output.find('\0', at);
      at = next == std::string::npos ? output.size() : next + 1;
    }
    if (record.starts_with("??")) entries.untracked.push_back(path);
    // Every untracked path is collected for the diff, but the changed-files list stops growing
    // after kChangedFiles entries.
    if (entries.paths.size() < kChangedFiles) entries.paths.push_back(path);
  }
  return entries;
}

// The file as a new-file diff when it is a regular text file (no NUL byte), read without
// following a link; nullopt otherwise.
std::optional<std::string> new_file_diff(const std::filesystem::path& folder, const std::string& path,
                                         std::size_t budget) {
  // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps the open of a FIFO from
  // blocking. The fstat check below then rejects anything that is not a regular file.
  const int fd = ::open((folder / path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::string content;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    // Reads at most budget + 1 bytes, so a file longer than the remaining budget pushes the
    // caller's text past kDiffBytes, which ends the caller's loop and leads to the cut.
    content.resize(std::min<std::size_t>(static_cast<std::size_t>(info.st_size), budget + 1));
    const ssize_t got = ::read(fd, content.data(), content.size());
    content.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  } else {
    ::close(fd);
    return std::nullopt;
  }
  ::close(fd);
  // A NUL byte marks the file as binary, and binary files are left out of the diff.
  if (content.find('\0') != std::string::npos) return std::nullopt;
  std::size_t lines = 0;
  std::string body;
  std::size_t start = 0;
  // Each line becomes one '+' line, and a last line without a newline still gets one. "a\nb" gives
  // "+a\n+b\n" with a count of 2; an empty file gives an empty body and a "+1,0" hunk.
  while (start < content.size()) {
    auto end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    // Appended piece by piece: GCC 12 misreads "+" + substr(...) as an overlapping copy.
    body.push_back('+');
    body.append(content, start, end - start);
    body.push_back('\n');
    ++lines;
    start = end + 1;
  }
  return "diff --git a/" + path + " b/" + path + "\nnew file mode 100644\n--- /dev/null\n+++ b/" + path +
         "\n@@ -0,0 +1," + std::to_string(lines) + " @@\n" + body;
}

}  // namespace

nlohmann::json DiffRecord::to_json() const {
  return {{"is_git_repo", is_git_repo},
          {"branch", branch ? nlohmann::json(*branch) : nlohmann::json(nullptr)},
          {"changed_files", changed_files},
          {"unified_diff", unified_diff}};
}

std::expected<CapturedRun, std::string> GitReview::git(const std::filesystem::path& folder,
                                                       std::vector<std::string> arguments,
                                                       std::chrono::seconds limit,
                                                       std::size_t output_limit) const {
  // git is looked up on every call through find_program, so only a git that passes its checks is
  // run. Finding none returns an error string, not a refusal.
  const auto program = find_program("git", environment_);
  if (!program) return std::unexpected("git is not installed");
  auto environment = tool_environment(*program, environment_);
  // With optional locks off, read commands such as status do not take the index lock while a tool
  // may be working in the same folder.
  environment.emplace_back("GIT_OPTIONAL_LOCKS=0");
  // These global options come before the subcommand. hooksPath points at the engine's hooks
  // folder, so the repository's own hooks are not the ones run.
  std::vector<std::string> full = {"--no-pager", "-c", "core.fsmonitor=false", "-c",
                                   "core.hooksPath=" + hooks_folder_.string()};
  full.insert(full.end(), arguments.begin(), arguments.end());
  return run_captured({.program = *program, .arguments = std::move(full), .environment = std::move(environment),
                       .working_folder = folder},
                      limit, output_limit);
}

bool GitReview::inside_work_tree(const std::filesystem::path& folder) const {
  auto run = git(folder, {"rev-parse", "--is-inside-work-tree"}, kReadLimit);
  // False when git is missing, cannot run or fails, and when it answers anything other than
  // "true".
  return run && run->succeeded() && first_line(run->standard_output) == "true";
}

std::string GitReview::base_revision(const std::filesystem::path& folder) const {
  auto head = git(folder, {"rev-parse", "--verify", "-q", "HEAD"}, kReadLimit);
  // HEAD verifies once the repository has a commit.
  if (head && head->succeeded()) return "HEAD";
  // Before the first commit everything is new: compare with the empty tree of this repository's
  // hash kind.
  auto empty_tree = git(folder, {"hash-object", "-t", "tree", "/dev/null"}, kReadLimit);
  if (empty_tree && empty_tree->succeeded()) return first_line(empty_tree->standard_output);
  // When hash-object cannot be run either, this fixed object id is used instead.
  return "4b825dc642cb6eb9a060e54bf8d69288fbee4904";
}

std::expected<DiffRecord, std::string> GitReview::diff(const std::filesystem::path& folder) const {
  DiffRecord record;
  // Outside a work tree, the record comes back with is_git_repo false, empty fields and no error.
  if (!inside_work_tree(folder)) return record;
  record.is_git_repo = true;
  // On a branch, the short branch name is shown. When HEAD is detached, symbolic-ref fails and the
  // short commit id is used instead. If both fail, branch stays empty and serializes as null.
  if (auto branch = git(folder, {"symbolic-ref", "--short", "-q", "HEAD"}, kReadLimit); branch && branch->succeeded()) {
    record.branch = first_line(branch->standard_output);
  } else if (auto commit = git(folder, {"rev-parse", "--short", "HEAD"}, kReadLimit); commit && commit->succeeded()) {
    record.branch = first_line(commit->standard_output);
  }
  // Status may return up to 8 MiB, because --untracked-files=all lists each untracked file
  // separately.
  auto status = git(folder, {"status", "--porcelain", "-z", "--untracked-files=all"}, kReadLimit, 8u << 20);
  if (!status) return std::unexpected(status.error());
  if (!status->succeeded()) return std::unexpected("git status: " + first_line(status->standard_error));
  const auto entries = parse_status(status->standard_output);
  record.changed_files = entries.paths;

  // The diff compares the base with the working tree, so both staged and unstaged changes to
  // tracked files appear. Untracked files do not, which is why they are appended below.
  auto diff = git(folder, {"diff", "--no-ext-diff", "--no-textconv", "--no-color", base_revision(folder), "--"},
                  kReadLimit, kDiffBytes + 1);
  if (!diff) return std::unexpected(diff.error());
  if (!diff->succeeded()) return std::unexpected("git diff: " + first_line(diff->standard_error));
  std::string text = std::move(diff->standard_output);
  std::size_t shown = 0;
  for (const auto& path : entries.untracked) {
    if (shown == kUntrackedFiles || text.size() > kDiffBytes) break;
    // Each new file gets what remains of the 1 MiB. With 900 KiB of diff already, the budget is
    // 124 KiB; min() keeps the subtraction from wrapping when the text is already longer. Linked,
    // unreadable or binary files are skipped and do not count toward the 50.
    if (auto added = new_file_diff(folder, path, kDiffBytes - std::min(kDiffBytes, text.size()))) {
      text += *added;
      ++shown;
    }
  }
  // Only an overlong text is cut: it is shortened to kDiffBytes, passed through utf8_prefix at
  // that size, and then given kDiffCut, so the final text exceeds 1 MiB by the marker's length.
  if (text.size() > kDiffBytes) {
    text = utf8_prefix(text.substr(0, kDiffBytes), kDiffBytes);
    text.append(kDiffCut);
  }
  record.unified_diff = std::move(text);
  return record;
}

std::string GitReview::diff_stat(const std::filesystem::path& folder) const {
  if (!inside_work_tree(folder)) return "";
  // The stat text is capped at 64 KiB. Any failure, including git missing, gives an empty string,
  // the same as outside Git.
  auto stat = git(folder, {"diff", "--stat", "--no-color", base_revision(folder), "--"}, kReadLimit, 64u << 10);
  return stat && stat->succeeded() ? stat->standard_output : "";
}

std::expected<std::string, CommitRefusal> GitReview::commit_all(const std::filesystem::path& folder,
                                                                const std::string& message) const {
  if (!inside_work_tree(folder)) {
    return std::unexpected(CommitRefusal{{"该文件夹不是 Git 仓库，无法提交。", "This folder is not a Git repository; nothing can be committed."}});
  }
  // add -A stages new, changed and deleted files. If git cannot be started, the refusal is an
  // engine failure (conflict false); Git's own refusal is a conflict that quotes its first error
  // line.
  auto added = git(folder, {"add", "-A"}, kCommitLimit);
  if (!added) return std::unexpected(CommitRefusal{{"无法运行 git。", "Git could not be run."}, false});
  if (!added->succeeded()) {
    const auto line = first_line(added->standard_error);
    return std::unexpected(CommitRefusal{{"Git 拒绝暂存：" + line, "Git refused to stage: " + line}});
  }
  auto staged = git(folder, {"diff", "--cached", "--quiet", "--no-ext-diff", "--no-textconv"}, kReadLimit);
  // diff --cached --quiet exits 0 when nothing is staged, which is refused as nothing to commit.
  // Any other result, including git failing to run here, goes on to the commit.
  if (staged && staged->exit_code == 0) {
    return std::unexpected(CommitRefusal{{"没有需要提交的改动。", "There is nothing to commit."}});
  }
  // --no-verify skips the commit hooks. The message goes to Git as a single argument.
  auto committed = git(folder, {"commit", "--no-verify", "-m", message}, kCommitLimit);
  if (!committed) return std::unexpected(CommitRefusal{{"无法运行 git。", "Git could not be run."}, false});
  if (committed->succeeded()) return trim_blanks(committed->standard_output);
  // Git's missing-identity messages are searched for in both streams together.
  const std::string said = committed->standard_error + committed->standard_output;
  if (said.find("Please tell me who you are") != std::string::npos ||
      said.find("Author identity unknown") != std::string::npos ||
      said.find("empty ident name") != std::string::npos) {
    return std::unexpected(CommitRefusal{
        {"Git 不知道提交者身份，请先运行：git config --global user.name \"你的名字\" 和 git config --global user.email \"you@example.com\"。",
         "Git does not know who commits; set it first: git config --global user.name \"Your Name\" and git config --global user.email \"you@example.com\"."}});
  }
  // Other refusals quote the first error line, or the first output line when Git wrote no error.
  const auto line = first_line(committed->standard_error.empty() ? committed->standard_output : committed->standard_error);
  return std::unexpected(CommitRefusal{{"Git 拒绝提交：" + line, "Git refused the commit: " + line}});
}

}  // namespace quorvell::engine::agents
