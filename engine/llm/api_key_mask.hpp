#pragma once

#include <string>

namespace quorvell::engine::llm {

// The key as shown to people: its first 3 characters, "****" and its last 4; just "****"
// when it has fewer than 12 characters. Empty for an empty key.
[[nodiscard]] std::string mask_api_key(const std::string& key);

// `text` with every occurrence of `key` replaced by its mask (unchanged for an empty key).
[[nodiscard]] std::string hide_api_key(std::string text, const std::string& key);

}  // namespace quorvell::engine::llm
