/*
 * Masks API keys for display and hides every occurrence of one in a text.
 */
#include "llm/api_key_mask.hpp"

namespace quorvell::engine::llm {

std::string mask_api_key(const std::string& key) {
  if (key.empty()) return "";
  if (key.size() < 12) return "****";
  return key.substr(0, 3) + "****" + key.substr(key.size() - 4);
}

std::string hide_api_key(std::string text, const std::string& key) {
  if (key.empty()) return text;
  const std::string mask = mask_api_key(key);
  // The search resumes after the inserted mask, so a mask is never rescanned.
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + mask.size())) {
    text.replace(at, key.size(), mask);
  }
  return text;
}

}  // namespace quorvell::engine::llm
