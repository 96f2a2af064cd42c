/*
 * Turns the settings record into a VaultLocation. locate_vault trims the configured vault path,
 * requires it to be absolute and an existing directory, resolves it with canonical, and then
 * normalizes the managed prefix through clean_prefix. Every refusal is a 409 from vault_conflict.
 * Only the empty-path case carries no_vault_message(), which is how means_no_vault tells "not set"
 * apart from "unusable". join_vault_path is the shared "/" joiner that the scanner and writer also
 * use.
 */
#include "vault/vault_location.hpp"

#include "core/utf8.hpp"

namespace quorvell::engine {

namespace {

ApiError unusable_vault() {
  return vault_conflict(
      {"设置中的 Obsidian Vault 路径不是一个存在的文件夹，请检查。",
       "The notes vault folder set in Settings is not an existing folder; check the path."});
}

// The prefix as "/"-separated names, or nullopt when a part could leave the vault or hide.
std::optional<std::string> clean_prefix(const std::string& prefix) {
  std::string cleaned;
  std::size_t start = 0;
  // The loop runs while start <= size so that the last segment is still read. For example, "a//b/"
  // yields the parts "a", "", "b" and "". The empty parts are skipped, and the result is "a/b".
  while (start <= prefix.size()) {
    std::size_t end = prefix.find('/', start);
    if (end == std::string::npos) end = prefix.size();
    const std::string part = trim_blanks(prefix.substr(start, end - start));
    start = end + 1;
    if (part.empty()) continue;
    // Any part that starts with a dot is refused, which also covers "." and "..". A part made only
    // of blanks was trimmed to empty and skipped above.
    if (part == "." || part == ".." || part.front() == '.') return std::nullopt;
    for (char ch : part) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 0x20 || c == 0x7F || c == '\\') return std::nullopt;
    }
    cleaned = join_vault_path(cleaned, part);
  }
  return cleaned;
}

}  // namespace

const Localized& no_vault_message() {
  static const Localized message{"请先在「设置」中填写 Obsidian Vault 路径。",
                                 "Set the notes vault folder in Settings first."};
  return message;
}

bool means_no_vault(const ApiError& error) {
  // Matching the English text ties this test to no_vault_message. A 409 from unusable_vault or
  // from a bad prefix has a different text and does not match.
  return error.status == 409 && error.message.en == no_vault_message().en;
}

std::string join_vault_path(const std::string& prefix, const std::string& folder) {
  if (prefix.empty()) return folder;
  if (folder.empty()) return prefix;
  return prefix + "/" + folder;
}

std::expected<VaultLocation, ApiError> locate_vault(const nlohmann::json& settings) {
  const std::string configured = trim_blanks(settings.value("obsidian_vault_path", ""));
  if (configured.empty()) return std::unexpected(vault_conflict(no_vault_message()));
  const std::filesystem::path folder(configured);
  if (!folder.is_absolute()) return std::unexpected(unusable_vault());
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return std::unexpected(unusable_vault());
  // canonical resolves links, so vault holds the real folder. A failure here after the directory
  // check still yields the unusable-folder error.
  auto vault = std::filesystem::canonical(folder, ec);
  if (ec) return std::unexpected(unusable_vault());
  auto prefix = clean_prefix(settings.value("obsidian_managed_prefix", ""));
  if (!prefix) {
    return std::unexpected(
        vault_conflict({"设置中的受管目录前缀无效，请检查。",
                        "The managed folder prefix set in Settings is not valid; check it."}));
  }
  return VaultLocation{std::move(vault), std::move(*prefix)};
}

}  // namespace quorvell::engine
