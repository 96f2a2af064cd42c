#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "llm/api_key_mask.hpp"

namespace quorvell::engine::llm {

// The model providers' API keys, kept only in `llm_secrets.json` in the home (never in the
// database): owner-only (0600) from creation, rewritten whole through a private temporary file
// and a rename. Safe to use from any thread.
class ApiKeyStore {
 public:
  // Loads the file of `home`, tightening it to 0600 and removing temporary files a crash left.
  // A file that is not the expected JSON is moved aside (kept, 0600) and the store starts
  // empty; the log gets one line that names the new file but shows none of its content.
  explicit ApiKeyStore(std::filesystem::path home);

  // The provider's key, or nullopt.
  [[nodiscard]] std::optional<std::string> key_for(const std::string& provider_id) const;
  // Stores (or replaces) a provider's key and rewrites the file.
  [[nodiscard]] std::expected<void, std::string> set(const std::string& provider_id,
                                                     const std::string& key);
  // Forgets a provider's key and rewrites the file; nothing happens when it had none.
  [[nodiscard]] std::expected<void, std::string> remove(const std::string& provider_id);
  // Every stored key, to mask them wherever a text may echo one.
  [[nodiscard]] std::vector<std::string> all_keys() const;

  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  [[nodiscard]] std::expected<void, std::string> save(const std::map<std::string, std::string>& keys);

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> keys_;
};

// `text` with every occurrence of each non-empty key replaced by its mask.
[[nodiscard]] std::string mask_keys_in(std::string text, const std::vector<std::string>& keys);

}  // namespace quorvell::engine::llm
