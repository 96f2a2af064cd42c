#include "sections/vault_git_backup.hpp"

#include <sstream>

#include "agents/program_finder.hpp"
#include "core/child_process.hpp"
#include "core/clock.hpp"

namespace quorvell::engine {

namespace {

constexpr std::size_t kOutputLimit = 64 * 1024;
constexpr std::size_t kDetailLength = 300;

struct Step {
  std::expected<CapturedRun, std::string> run;
  std::string name;
};

// Runs `git -C vault [globals] arguments...`; the step is named after its command.
Step run_git(const GitRunner& git, const std::filesystem::path& vault, std::vector<std::string> arguments,
             std::chrono::milliseconds limit, const std::vector<std::string>& globals = {}) {
  std::string name = "git " + arguments.front();
  arguments.insert(arguments.begin(), globals.begin(), globals.end());
  arguments.insert(arguments.begin(), {"-C", vault.string()});
  return {run_captured({.program = git.program, .arguments = std::move(arguments), .environment = git.environment},
                       limit, kOutputLimit),
          std::move(name)};
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Why a step failed, or nothing when it succeeded.
std::optional<std::string> failure_of(const Step& step) {
  if (!step.run) return step.name + " 无法启动：" + git_error_line(step.run.error());
  if (step.run->timed_out) return step.name + " 超时未完成，已终止。";
  if (step.run->exit_code == 0) return std::nullopt;
  std::string reason = git_error_line(step.run->standard_error);
  if (reason.empty()) reason = git_error_line(step.run->standard_output);
  if (reason.empty()) reason = "exit " + (step.run->exit_code ? std::to_string(*step.run->exit_code) : "signal");
  return step.name + " 失败：" + reason;
}

// "scheme://user:password@host" becomes "scheme://***@host", wherever an address appears.
std::string without_credentials(std::string text) {
  for (auto scheme = text.find("://"); scheme != std::string::npos; scheme = text.find("://", scheme + 3)) {
    const auto start = scheme + 3;
    const auto end = text.find_first_of("/@ \t'\"", start);
    if (end == std::string::npos || text[end] != '@') continue;
    text.replace(start, end - start, "***");
  }
  return text;
}

GitBackupOutcome failed(std::string detail) { return {false, "Git 备份失败：" + std::move(detail)}; }

}  // namespace

GitRunner git_runner(const EnvironmentLookup& environment) {
  auto program = agents::find_program("git", environment);
  if (!program) return {};
  auto variables = agents::tool_environment(*program, environment);
  // Credentials come from helpers or agents that need no answer; anything that would ask fails.
  for (const char* quiet : {"GIT_ASKPASS=", "SSH_ASKPASS=", "GCM_INTERACTIVE=never", "LC_ALL=C"}) {
    variables.emplace_back(quiet);
  }
  if (!environment("GIT_SSH_COMMAND")) variables.emplace_back("GIT_SSH_COMMAND=ssh -o BatchMode=yes");
  return {.program = *program, .environment = std::move(variables)};
}

std::string git_error_line(const std::string& standard_error) {
  std::istringstream lines(standard_error);
  std::string chosen;
  for (std::string line; std::getline(lines, line);) {
    line = trimmed(line);
    if (line.empty() || line.starts_with("hint:")) continue;
    if (line.starts_with("fatal:") || line.starts_with("error:")) {
      chosen = line;
      break;
    }
    if (chosen.empty()) chosen = line;
  }
  chosen = without_credentials(std::move(chosen));
  if (chosen.size() > kDetailLength) chosen = chosen.substr(0, kDetailLength) + "…";
  return chosen;
}

GitBackupOutcome back_up_vault_with_git(const std::filesystem::path& vault, const GitRunner& git) {
  if (git.program.empty()) return failed("未找到 git 程序。");
  if (vault.empty()) return failed("尚未设置 Obsidian Vault 目录。");
  auto inside = run_git(git, vault, {"rev-parse", "--is-inside-work-tree"}, git.local_limit);
  // Inside a repository's own .git folder the answer is "false" with success.
  const bool work_tree = inside.run && inside.run->succeeded() && trimmed(inside.run->standard_output) == "true";
  if (!work_tree) {
    auto why = failure_of(inside);
    return failed(why && (!inside.run || inside.run->timed_out) ? *why : "Vault 目录不是 Git 仓库。");
  }
  // Only the vault, should it lie inside a larger work tree.
  auto add = run_git(git, vault, {"add", "-A", "--", "."}, git.local_limit);
  if (auto why = failure_of(add)) return failed(*why);

  // Nothing staged means nothing to commit, which is no failure.
  auto staged = run_git(git, vault, {"diff", "--cached", "--quiet"}, git.local_limit);
  const bool changed = staged.run && !staged.run->timed_out && staged.run->exit_code == 1;
  if (!changed) {
    if (auto why = failure_of(staged)) return failed(*why);
  } else {
    auto identity = run_git(git, vault, {"config", "user.email"}, git.local_limit);
    // Without an identity of the user's own, the commit is signed as the engine.
    std::vector<std::string> globals;
    if (!identity.run || !identity.run->succeeded() || trimmed(identity.run->standard_output).empty()) {
      globals = {"-c", "user.name=Quorvell", "-c", "user.email=quorvell@localhost"};
    }
    auto committed = run_git(git, vault,
                             {"commit", "--no-verify", "--no-gpg-sign", "-q", "-m",
                              "Quorvell backup " + iso_local(std::chrono::system_clock::now())},
                             git.local_limit, globals);
    if (auto why = failure_of(committed)) return failed(*why);
  }
  const std::string what = changed ? "已提交改动" : "没有需要提交的改动";

  auto upstream = run_git(git, vault, {"rev-parse", "--abbrev-ref", "--symbolic-full-name", "@{upstream}"}, git.local_limit);
  if (!upstream.run || !upstream.run->succeeded()) return {true, "Git 备份完成：" + what + "，当前分支没有上游，未推送。"};
  auto pushed = run_git(git, vault, {"push", "--quiet"}, git.push_limit);
  if (auto why = failure_of(pushed)) return failed(what + "，但 " + *why);
  return {true, "Git 备份完成：" + what + "并已推送到 " + trimmed(upstream.run->standard_output) + "。"};
}

}  // namespace quorvell::engine
