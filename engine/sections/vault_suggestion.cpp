#include "sections/vault_suggestion.hpp"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace quorvell::engine {

namespace {

namespace fs = std::filesystem;

// A small configuration file read whole; nullopt when missing, unreadable or too large to be one.
std::optional<std::string> read_small_file(const fs::path& path) {
  constexpr std::uintmax_t kLargest = 1 << 20;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > kLargest || ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path config_home(const EnvironmentLookup& environment, const std::string& home) {
  if (auto given = environment("XDG_CONFIG_HOME"); given && fs::path(*given).is_absolute()) return *given;
  return home.empty() ? fs::path() : fs::path(home) / ".config";
}

// The most recently opened vault listed in obsidian.json ({"vaults": {id: {path, ts}}}); with
// equal times the one listed last.
std::optional<std::string> last_listed_vault(const fs::path& config) {
  auto text = read_small_file(config / "obsidian" / "obsidian.json");
  if (!text) return std::nullopt;
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object() || !json.contains("vaults") || !json["vaults"].is_object()) return std::nullopt;
  std::optional<std::string> best;
  double best_time = -1;
  for (const auto& [id, vault] : json["vaults"].items()) {
    if (!vault.is_object() || !vault.contains("path") || !vault["path"].is_string()) continue;
    const auto path = vault["path"].get<std::string>();
    if (!fs::path(path).is_absolute()) continue;
    const double time = vault.contains("ts") && vault["ts"].is_number() ? vault["ts"].get<double>() : 0;
    if (time >= best_time) {
      best_time = time;
      best = path;
    }
  }
  return best;
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" in user-dirs.dirs, with $HOME expanded.
std::optional<std::string> user_dirs_documents(const fs::path& config, const std::string& home) {
  auto text = read_small_file(config / "user-dirs.dirs");
  if (!text) return std::nullopt;
  std::istringstream lines(*text);
  const std::string key = "XDG_DOCUMENTS_DIR=\"";
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(key) || !line.ends_with('"')) continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    if (fs::path(value).is_absolute()) return value;
  }
  return std::nullopt;
}

}  // namespace

std::string suggested_vault_path(const EnvironmentLookup& environment) {
  const std::string home = environment("HOME").value_or("");
  const fs::path config = config_home(environment, home);
  if (!config.empty()) {
    if (auto vault = last_listed_vault(config)) return *vault;
  }
  std::optional<std::string> documents = environment("XDG_DOCUMENTS_DIR");
  if (!documents || !fs::path(*documents).is_absolute()) {
    documents = config.empty() ? std::nullopt : user_dirs_documents(config, home);
  }
  if (!documents && !home.empty()) documents = (fs::path(home) / "Documents").string();
  return documents ? (fs::path(*documents) / "ObsidianVault").string() : "";
}

}  // namespace quorvell::engine
