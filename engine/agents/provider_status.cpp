/*
 * Builds the provider status list: git, node and each provider's program are looked up with
 * find_program, asked for `--version` on their own threads, and the answers become JSON with texts
 * in the requested language. provider_statuses starts every probe before waiting on any, so the
 * wait lasts about as long as the slowest probe, not all of them added together. VersionProbes
 * caches each answer under the file's path, inode, size and modification time, behind a mutex.
 * Repeated calls therefore start a process only for a program whose file changed. Git is a
 * prerequisite of every provider, and Node.js 18 or newer of those with needs_node set.
 */
#include "agents/provider_status.hpp"

#include <sys/stat.h>

#include <charconv>
#include <future>
#include <vector>

#include "agents/program_finder.hpp"
#include "agents/providers.hpp"
#include "core/child_process.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine::agents {

namespace {

// A probe passes these to run_captured as its time and output limits.
constexpr auto kProbeTimeLimit = std::chrono::seconds(5);
constexpr std::size_t kProbeOutputLimit = 4096;
// The lowest accepted Node.js major version; node_prerequisite reports anything below it as not
// installed.
constexpr int kOldestNode = 18;

// Without a line end, find gives npos and substr keeps the whole text; the line is then trimmed
// and cut to 200 characters by utf8_prefix.
std::string first_line(const std::string& text) {
  const auto line = trim_blanks(text.substr(0, text.find('\n')));
  return utf8_prefix(line, 200);
}

std::optional<std::string> probe(const std::filesystem::path& program,
                                 const EnvironmentLookup& environment) {
  auto run = run_captured({.program = program,
                           .arguments = {"--version"},
                           .environment = tool_environment(program, environment)},
                          kProbeTimeLimit, kProbeOutputLimit);
  // A missing result or a failed run gives nullopt. Standard output is read first and standard
  // error only when that line is blank; if both are blank, an empty string is returned, which
  // still counts as an answer.
  if (!run || !run->succeeded()) return std::nullopt;
  auto line = first_line(run->standard_output);
  if (line.empty()) line = first_line(run->standard_error);
  return line;
}

// A program looked up and asked for its version, possibly still under way.
struct Probe {
  // Unset when find_program did not locate the program; then no future is started.
  std::optional<std::filesystem::path> path;
  std::future<std::optional<std::string>> version;

  // A probe without a path holds an invalid future and yields nullopt; get may run only once, so
  // each Probe is waited on at most once.
  [[nodiscard]] std::optional<std::string> wait() {
    return version.valid() ? version.get() : std::nullopt;
  }
};

Probe start_probe(VersionProbes& probes, const std::string& program,
                  const EnvironmentLookup& environment) {
  Probe started{find_program(program, environment), {}};
  if (started.path) {
    // The lambda refers to probes and environment, so both must outlive the future;
    // provider_statuses waits on every probe it starts before returning. The path is copied
    // because started is moved out.
    started.version = std::async(std::launch::async, [&probes, path = *started.path, &environment] {
      return probes.version_of(path, environment);
    });
  }
  return started;
}

// The major number of a Node.js version text such as "v20.11.1".
int node_major(const std::string& version) {
  // from_chars stops at the first non-digit, so "v20.11.1" gives 20; text that does not start with
  // a digit leaves major at 0, which fails the Node.js check.
  std::string_view digits = version;
  if (digits.starts_with('v')) digits.remove_prefix(1);
  int major = 0;
  (void)std::from_chars(digits.data(), digits.data() + digits.size(), major);
  return major;
}

struct Prerequisite {
  std::string name;
  bool installed = false;
  Localized detail;
};

Prerequisite git_prerequisite(const std::optional<std::string>& version) {
  // The version text itself is shown in both languages.
  if (version) return {"Git", true, {*version, *version}};
  return {"Git", false, {"未找到 git 命令（sudo apt install git）", "git not found (sudo apt install git)"}};
}

Prerequisite node_prerequisite(const std::optional<std::string>& version) {
  if (!version) {
    return {"Node.js 18+", false, {"未找到 node 命令", "node not found"}};
  }
  // For example "v16.20.2" gives 16, below 18, so node is reported as too old with its version
  // shown.
  if (node_major(*version) < kOldestNode) {
    return {"Node.js 18+", false, {"版本过旧：" + *version, "too old: " + *version}};
  }
  return {"Node.js 18+", true, {*version, *version}};
}

nlohmann::json provider_json(const Provider& provider, const std::optional<std::filesystem::path>& path,
                             const std::optional<std::string>& version,
                             const std::vector<Prerequisite>& prerequisites,
                             std::string_view language) {
  // missing_items holds localized texts about the tool itself and the bare names of uninstalled
  // prerequisites; a found program that gave no version gets its own entry.
  nlohmann::json missing = nlohmann::json::array();
  if (!path) {
    missing.push_back(Localized{provider.program + " 命令行", provider.program + " command line"}.pick(language));
  } else if (!version) {
    missing.push_back(Localized{provider.program + " --version 没有正常应答",
                                provider.program + " --version did not answer"}
                          .pick(language));
  }
  nlohmann::json listed = nlohmann::json::array();
  for (const auto& prerequisite : prerequisites) {
    if (!prerequisite.installed) missing.push_back(prerequisite.name);
    listed.push_back({{"name", prerequisite.name},
                      {"installed", prerequisite.installed},
                      {"detail", prerequisite.detail.pick(language)}});
  }
  nlohmann::json steps = nlohmann::json::array();
  for (const auto& step : provider.setup_steps) steps.push_back(step.pick(language));
  auto optional_text = [](const std::optional<std::string>& text) -> nlohmann::json {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
  };
  // available needs both a path and a version answer; prerequisites do not affect it, they only
  // add to missing_items.
  return {{"provider", provider.id},
          {"display_name", provider.display_name},
          {"available", path.has_value() && version.has_value()},
          {"version", optional_text(version)},
          {"binary_path", path ? nlohmann::json(path->string()) : nlohmann::json(nullptr)},
          {"docs_url", provider.docs_url},
          {"missing_items", missing},
          {"prerequisites", listed},
          {"install_command", optional_text(provider.install_command)},
          {"auth_command", optional_text(provider.auth_command)},
          {"check_command", provider.check_command},
          {"setup_steps", steps},
          {"notes", provider.notes.pick(language)}};
}

}  // namespace

// A new key arises when the file is replaced or upgraded, because path, inode, size or nanosecond
// modification time changes. If stat fails, the result is nullopt and nothing is cached.
std::optional<std::string> VersionProbes::version_of(const std::filesystem::path& program,
                                                     const EnvironmentLookup& environment) {
  struct stat info {};
  if (::stat(program.c_str(), &info) != 0) return std::nullopt;
  const FileKey key{program.string(), info.st_ino, info.st_size,
                    static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
  {
    // The lock is not held during probe, so different programs are probed concurrently; two
    // callers missing the same key may both probe, and the later write wins.
    std::lock_guard guard(mutex_);
    if (auto known = answers_.find(key); known != answers_.end()) return known->second;
  }
  auto version = probe(program, environment);
  std::lock_guard guard(mutex_);
  // A nullopt answer is cached too, so an unchanged program that did not answer is not asked
  // again.
  answers_[key] = version;
  return version;
}

nlohmann::json provider_statuses(VersionProbes& probes, const EnvironmentLookup& environment,
                                 std::string_view accept_language) {
  // Every probe starts before any wait: git, node, then one per provider in providers() order, so
  // tools[i] belongs to providers()[i].
  auto git = start_probe(probes, "git", environment);
  auto node = start_probe(probes, "node", environment);
  std::vector<Probe> tools;
  for (const auto& provider : providers()) tools.push_back(start_probe(probes, provider.program, environment));
  const auto git_needed = git_prerequisite(git.wait());
  const auto node_needed = node_prerequisite(node.wait());
  nlohmann::json answer = nlohmann::json::array();
  for (std::size_t i = 0; i < providers().size(); ++i) {
    const auto& provider = providers()[i];
    // Git is listed for every provider, node only when needs_node is set.
    std::vector<Prerequisite> prerequisites = {git_needed};
    if (provider.needs_node) prerequisites.push_back(node_needed);
    answer.push_back(provider_json(provider, tools[i].path, tools[i].wait(), prerequisites, accept_language));
  }
  return answer;
}

}  // namespace quorvell::engine::agents
