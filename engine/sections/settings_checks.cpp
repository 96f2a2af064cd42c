/*
 * Checks the settings a client wants to store before anything is saved, turning each bad value
 * into a 400 that names the field in Chinese and English. check_settings_changes walks the changed
 * fields and sends each string value to the check for its field: the vault folder, the managed
 * prefix, or any field whose name ends in "_url". The vault check compares resolved paths against
 * the protected folders and probes the disk only to see what exists. Checking stops at the first
 * refused field.
 */
#include "sections/settings_checks.hpp"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace quorvell::engine {

namespace {

namespace fs = std::filesystem;

using Check = std::expected<void, ApiError>;

// Every refusal here is a 400 whose message is "Field <name> " followed by the reason, in both
// languages.
ApiError refused(const std::string& field, const std::string& zh, const std::string& en) {
  return bad_request({"字段 " + field + " " + zh, "Field " + field + " " + en});
}

// Control characters are bytes below 0x20 and DEL (0x7f); bytes of multi-byte UTF-8 text are all
// 0x80 or above, so non-ASCII names pass.
bool has_control_character(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// `path` made absolute and free of "." and ".." without touching the disk, then with every
// existing part's symbolic links resolved.
fs::path resolved(const fs::path& path) {
  std::error_code ec;
  fs::path normal = path.lexically_normal();
  // "/a/b/" ends in an empty part that would make it differ from "/a/b".
  if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
  auto real = fs::weakly_canonical(normal, ec);
  // When resolving fails, the lexically normal path is compared instead, so the later checks still
  // run on a usable path.
  return ec ? normal : real;
}

// Compares whole path parts, not characters: "/a/b" holds "/a/b/c" and itself, but not "/a/bc".
bool is_within(const fs::path& inner, const fs::path& outer) {
  auto [outer_end, inner_end] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return outer_end == outer.end();
}

// An existing folder, or a missing one whose nearest existing parent is a folder we may write in.
bool folder_or_creatable(const fs::path& path) {
  std::error_code ec;
  fs::path probe = path;
  // Walks up from the path to its nearest existing ancestor, e.g. "/home/u/notes/new" up to
  // "/home/u" when only that exists; an error while probing counts as not creatable.
  while (!fs::exists(probe, ec)) {
    // Reaching the root without finding anything that exists is refused.
    if (ec || !probe.has_relative_path()) return false;
    probe = probe.parent_path();
  }
  if (!fs::is_directory(probe, ec)) return false;
  // An existing folder is accepted as it is; for a missing one, its nearest existing parent must
  // let this process write in it and enter it.
  return probe == path || ::access(probe.c_str(), W_OK | X_OK) == 0;
}

Check check_vault_path(const std::string& text, const ProtectedFolders& folders) {
  const std::string field = "obsidian_vault_path";
  // An empty path is accepted, which leaves the vault unset.
  if (text.empty()) return {};
  if (has_control_character(text)) return std::unexpected(refused(field, "含有控制字符。", "contains a control character."));
  const fs::path path(text);
  if (!path.is_absolute()) return std::unexpected(refused(field, "须为绝对路径。", "must be an absolute path."));
  const fs::path vault = resolved(path);
  // Compared after resolving, so "/./" or "/tmp/.." are refused as the root too.
  if (vault == vault.root_path()) {
    return std::unexpected(refused(field, "不能是根目录 /。", "cannot be the root folder /."));
  }
  if (!folders.user_home.empty() && vault == resolved(folders.user_home)) {
    return std::unexpected(refused(field, "不能是用户主目录本身，请选其中的一个文件夹。",
                                   "cannot be the home folder itself; pick a folder inside it."));
  }
  const fs::path engine_home = resolved(folders.engine_home);
  // Checked in both directions: the vault may neither sit inside the engine home nor contain it.
  if (is_within(vault, engine_home) || is_within(engine_home, vault)) {
    return std::unexpected(refused(field, "不能与 Quorvell 数据目录重叠。", "cannot overlap the Quorvell data folder."));
  }
  if (!folder_or_creatable(vault)) {
    return std::unexpected(refused(field, "不是文件夹，也无法在该位置创建文件夹。",
                                   "is not a folder and no folder can be created there."));
  }
  return {};
}

Check check_prefix(const std::string& text) {
  const std::string field = "obsidian_managed_prefix";
  if (has_control_character(text)) return std::unexpected(refused(field, "含有控制字符。", "contains a control character."));
  if (text.find('\\') != std::string::npos) {
    return std::unexpected(refused(field, "不能含反斜杠，请用 / 分隔。", "cannot contain a backslash; separate with /."));
  }
  const fs::path prefix(text);
  // has_root_path catches "/notes" here; "notes/" or an empty prefix are accepted.
  if (prefix.has_root_path()) return std::unexpected(refused(field, "须为相对路径。", "must be a relative path."));
  for (const auto& part : prefix) {
    if (part == "..") return std::unexpected(refused(field, "不能含 ..。", "cannot contain \"..\"."));
  }
  return {};
}

Check check_url(const std::string& field, const std::string& text) {
  if (text.empty()) return {};
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const auto scheme_end = lower.find("://");
  const std::string scheme = scheme_end == std::string::npos ? "" : lower.substr(0, scheme_end);
  const bool has_host = scheme_end != std::string::npos && scheme_end + 3 < lower.size() && lower[scheme_end + 3] != '/';
  const bool blank_inside = std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
  if ((scheme != "http" && scheme != "https") || !has_host || blank_inside) {
    return std::unexpected(refused(field, "须为 http:// 或 https:// 开头的网址，或留空。",
                                   "must be an http:// or https:// address, or empty."));
  }
  return {};
}

}  // namespace

Check check_settings_changes(const nlohmann::json& changes, const ProtectedFolders& folders) {
  for (const auto& [field, value] : changes.items()) {
    // Only string values are checked; anything else passes through this function untouched.
    if (!value.is_string()) continue;
    const auto& text = value.get_ref<const std::string&>();
    Check checked;
    if (field == "obsidian_vault_path") checked = check_vault_path(text, folders);
    else if (field == "obsidian_managed_prefix") checked = check_prefix(text);
    else if (field.ends_with("_url")) checked = check_url(field, text);
    if (!checked) return checked;
  }
  return {};
}

}  // namespace quorvell::engine
