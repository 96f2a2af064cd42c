/*
 * Builds an EngineConfig from environment variables read through an injected lookup, so callers
 * can pass process_environment() or a fixed map. Home is required and settled first. Host and port
 * override the defaults only when set and non-empty. The page directory is searched last and may
 * come back empty.
 */
#include "core/config.hpp"

#include <charconv>
#include <cstdlib>

namespace quorvell::engine {

namespace {

std::filesystem::path first_page_directory(const EnvironmentLookup& lookup,
                                           const std::filesystem::path& exe_dir) {
  std::error_code ec;
  // An explicit QUORVELL_WEB_DIST_DIR is returned without checking that it exists; only the
  // fallbacks are probed for index.html.
  if (auto given = lookup("QUORVELL_WEB_DIST_DIR"); given && !given->empty()) return *given;
  for (const std::filesystem::path& candidate :
       {exe_dir / "web-dist", std::filesystem::path(QUORVELL_SOURCE_WEB_DIST)}) {
    // The error_code overload makes a missing or unreadable candidate count as absent instead of
    // throwing.
    if (std::filesystem::is_regular_file(candidate / "index.html", ec)) return candidate;
  }
  return {};
}

}  // namespace

std::expected<EngineConfig, std::string> config_from_environment(
    const EnvironmentLookup& lookup, const std::filesystem::path& exe_dir) {
  EngineConfig config;
  if (auto home = lookup("QUORVELL_HOME"); home && !home->empty()) {
    config.home = *home;
  } else if (auto user_home = lookup("HOME"); user_home && !user_home->empty()) {
    config.home = std::filesystem::path(*user_home) / ".quorvell";
  } else {
    return std::unexpected("neither QUORVELL_HOME nor HOME is set");
  }
  if (auto host = lookup("QUORVELL_HOST"); host && !host->empty()) config.host = *host;
  if (auto port = lookup("QUORVELL_PORT"); port && !port->empty()) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port->data(), port->data() + port->size(), value);
    // from_chars must consume the whole text, so "80x", "-1" and "70000" fail while "8080" passes.
    if (ec != std::errc() || end != port->data() + port->size() || value > 65535) {
      return std::unexpected("QUORVELL_PORT '" + *port + "' is not a port number");
    }
    config.port = static_cast<std::uint16_t>(value);
  }
  config.web_dist = first_page_directory(lookup, exe_dir);
  return config;
}

EnvironmentLookup process_environment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

}  // namespace quorvell::engine
