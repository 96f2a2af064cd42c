#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

namespace quorvell::engine::wechat {

// What the engine keeps about its link to the messaging bot. The token, the cursor and the
// context token are secrets: they stay in the account file and go into no answer or log.
struct WeChatAccount {
  // "not_linked", "connected" or "expired".
  std::string status = "not_linked";
  std::string bot_token;
  std::string bot_id;
  // Where the linked bot's calls go.
  std::string base_url;
  // The one user whose messages count.
  std::string user_id;
  // The long poll's cursor.
  std::string cursor;
  // The token a message to the user must carry, and when it came (seconds since the epoch,
  // 0 for never); the service accepts it for a day.
  std::string context_token;
  std::int64_t context_token_at = 0;
  bool enabled = true;
  bool desensitized_push = false;
  std::string last_error;
};

// The account file below the engine home: "wechat/account.json".
[[nodiscard]] std::filesystem::path account_file(const std::filesystem::path& engine_home);

// The stored account; a fresh one when there is no file. An error text when the file cannot
// be read or is not an account.
[[nodiscard]] std::expected<WeChatAccount, std::string> load_account(const std::filesystem::path& file);

// Replaces the file with `account`, owner-only, all or nothing.
[[nodiscard]] std::expected<void, std::string> save_account(const std::filesystem::path& file,
                                                            const WeChatAccount& account);

}  // namespace quorvell::engine::wechat
