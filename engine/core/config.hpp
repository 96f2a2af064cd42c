#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quorvell::engine {

// Where and how the engine runs, settled once at start.
struct EngineConfig {
  std::filesystem::path home;
  std::string host = "127.0.0.1";
  std::uint16_t port = 18790;
  // The page's files; empty when none were found.
  std::filesystem::path web_dist;
};

// Reads a variable of the environment; nullopt when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string&)>;

// The configuration from QUORVELL_HOME (else ~/.quorvell), QUORVELL_HOST, QUORVELL_PORT and
// QUORVELL_WEB_DIST_DIR (else `exe_dir`/web-dist, else the page built in this source tree).
// An error text for a port that is not a number from 0 to 65535 or a missing home.
[[nodiscard]] std::expected<EngineConfig, std::string> config_from_environment(
    const EnvironmentLookup& lookup, const std::filesystem::path& exe_dir);

// The process environment as an EnvironmentLookup.
[[nodiscard]] EnvironmentLookup process_environment();

}  // namespace quorvell::engine
