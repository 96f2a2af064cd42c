#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/config.hpp"

namespace quorvell::engine::agents {

// Answers of `<program> --version`, kept per file (path, inode, size, modification time) so an
// upgraded tool is asked again and an unchanged one only once.
class VersionProbes {
 public:
  // The first line the program printed for --version within 5 s, or nullopt when it was not
  // found, did not answer in time or failed.
  [[nodiscard]] std::optional<std::string> version_of(const std::filesystem::path& program,
                                                      const EnvironmentLookup& environment);

 private:
  using FileKey = std::tuple<std::string, ino_t, off_t, long long>;
  std::mutex mutex_;
  std::map<FileKey, std::optional<std::string>> answers_;
};

// The four tools as the providers list answers them, in the language of `accept_language`:
// found program, version, prerequisites (Git, and Node.js 18+ for the npm ones), what is
// missing and the setup texts. The programs are looked up afresh and probed in parallel.
[[nodiscard]] nlohmann::json provider_statuses(VersionProbes& probes,
                                               const EnvironmentLookup& environment,
                                               std::string_view accept_language);

}  // namespace quorvell::engine::agents
