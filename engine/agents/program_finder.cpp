/*
 * Finds tool programs by bare name and builds the environment they run with. program_folders()
 * turns PATH and HOME into the search order; find_program() walks that order and returns the first
 * candidate that trusted_executable() accepts; tool_environment() puts the found program's folder
 * at the front of PATH.
 */
#include "agents/program_finder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "core/child_process.hpp"

namespace quorvell::engine::agents {

namespace {

bool others_may_write(const std::filesystem::path& path) {
  struct stat info {};
  // A path that cannot be stat-ed counts as writable by others, so a file or folder that cannot be
  // checked rejects the candidate.
  return ::stat(path.c_str(), &info) != 0 || (info.st_mode & S_IWOTH) != 0;
}

bool trusted_executable(const std::filesystem::path& candidate) {
  struct stat info {};
  // stat follows links, so the regular-file test applies to the target. X_OK is tested for the
  // engine's own user.
  if (::stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (::access(candidate.c_str(), X_OK) != 0) return false;
  std::error_code ec;
  const auto real = std::filesystem::canonical(candidate, ec);
  if (ec) return false;
  // Three places are checked: the resolved file, its folder, and the folder the candidate was
  // found in, which differs from the target's folder when the candidate is a link.
  return !others_may_write(real) && !others_may_write(real.parent_path()) &&
         !others_may_write(candidate.parent_path());
}

}  // namespace

std::vector<std::filesystem::path> program_folders(const EnvironmentLookup& environment) {
  std::vector<std::filesystem::path> folders;
  const std::string path = environment("PATH").value_or("");
  std::size_t start = 0;
  // Using <= lets the part after a final colon be read too. Empty, relative and "." entries are
  // dropped by is_absolute, so "/usr/bin::bin:" gives only /usr/bin.
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::filesystem::path entry = path.substr(start, end - start);
    if (entry.is_absolute()) folders.push_back(entry);
    start = end + 1;
  }
  const std::filesystem::path home = environment("HOME").value_or("");
  // The home folders are added after PATH even when PATH already lists them. Without an absolute
  // HOME, none are added.
  if (home.is_absolute()) {
    for (const char* folder : {".local/bin", ".npm-global/bin", "bin"}) folders.push_back(home / folder);
  }
  return folders;
}

std::optional<std::filesystem::path> find_program(const std::string& name,
                                                  const EnvironmentLookup& environment) {
  // Only bare names are searched: an empty name or one containing a slash finds nothing.
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  for (const auto& folder : program_folders(environment)) {
    const auto candidate = folder / name;
    if (trusted_executable(candidate)) return candidate;
  }
  return std::nullopt;
}

std::vector<std::string> tool_environment(const std::filesystem::path& program,
                                          const EnvironmentLookup& environment) {
  // The program's folder comes first, so programs the tool starts by bare name are looked for
  // there first. An unset or empty PATH leaves only that folder. HOME falls back to "/".
  std::string path = program.parent_path().string();
  if (auto inherited = environment("PATH"); inherited && !inherited->empty()) path += ":" + *inherited;
  return child_environment({{"PATH", path},
                            {"HOME", environment("HOME").value_or("/")},
                            {"NO_COLOR", "1"},
                            {"TERM", "dumb"},
                            {"GIT_TERMINAL_PROMPT", "0"}});
}

}  // namespace quorvell::engine::agents
