/*
 * Stores the bot link's account as one JSON file below the engine home. to_json() and
 * load_account() use the same keys. Loading keeps the default of any field that is missing or of
 * the wrong type, then normalizes the status. save_account() creates the folder owner-only and
 * hands the whole text to replace_private_file().
 */
#include "wechat/wechat_account.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/private_file.hpp"

namespace quorvell::engine::wechat {

namespace {

nlohmann::json to_json(const WeChatAccount& account) {
  // The keys follow the service's own field names, and load_account() must read each one back
  // under the same key.
  return {{"status", account.status},
          {"bot_token", account.bot_token},
          {"ilink_bot_id", account.bot_id},
          {"baseurl", account.base_url},
          {"ilink_user_id", account.user_id},
          {"get_updates_buf", account.cursor},
          {"context_token", account.context_token},
          {"context_token_at", account.context_token_at},
          {"enabled", account.enabled},
          {"desensitized_push", account.desensitized_push},
          {"last_error", account.last_error}};
}

template <typename T>
void read_field(const nlohmann::json& json, const char* name, T& into) {
  auto found = json.find(name);
  if (found == json.end()) return;
  if constexpr (std::is_same_v<T, bool>) {
    if (found->is_boolean()) into = found->get<bool>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (found->is_string()) into = found->get<std::string>();
  } else {
    if (found->is_number_integer()) into = found->get<T>();
  }
}

}  // namespace

std::filesystem::path account_file(const std::filesystem::path& engine_home) {
  return engine_home / "wechat" / "account.json";
}

std::expected<WeChatAccount, std::string> load_account(const std::filesystem::path& file) {
  WeChatAccount account;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // A missing file is not an error: the default, unlinked account comes back.
    if (errno == ENOENT) return account;
    return std::unexpected("reading " + file.filename().string() + ": " + std::strerror(errno));
  }
  std::stringstream content;
  content << in.rdbuf();
  // Unparseable text yields a discarded value, which fails the object check.
  auto json = nlohmann::json::parse(content.str(), nullptr, false);
  if (!json.is_object()) return std::unexpected(file.filename().string() + " is not a JSON object");
  read_field(json, "status", account.status);
  read_field(json, "bot_token", account.bot_token);
  read_field(json, "ilink_bot_id", account.bot_id);
  read_field(json, "baseurl", account.base_url);
  read_field(json, "ilink_user_id", account.user_id);
  read_field(json, "get_updates_buf", account.cursor);
  read_field(json, "context_token", account.context_token);
  read_field(json, "context_token_at", account.context_token_at);
  read_field(json, "enabled", account.enabled);
  read_field(json, "desensitized_push", account.desensitized_push);
  read_field(json, "last_error", account.last_error);
  // Unknown or absent statuses become "not_linked", and a "connected" account without a token
  // counts as not linked too.
  if (account.status != "connected" && account.status != "expired") account.status = "not_linked";
  if (account.status == "connected" && account.bot_token.empty()) account.status = "not_linked";
  return account;
}

// Only the last folder is created, requesting mode 0700; an existing one passes, but a missing
// engine home makes mkdir fail.
std::expected<void, std::string> save_account(const std::filesystem::path& file, const WeChatAccount& account) {
  // The folder is private too: it holds nothing anyone else needs to list.
  if (::mkdir(file.parent_path().c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected("creating the wechat folder: " + std::string(std::strerror(errno)));
  }
  // Written with two-space indentation and a closing newline.
  return replace_private_file(file, to_json(account).dump(2) + "\n");
}

}  // namespace quorvell::engine::wechat
