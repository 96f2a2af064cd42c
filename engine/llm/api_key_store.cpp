/*
 * Keeps the provider keys in one JSON file beside the home, loaded once at construction and
 * rewritten whole on each change. The in-memory map changes only after a write has succeeded.
 */
#include "llm/api_key_store.hpp"

#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/clock.hpp"
#include "core/log.hpp"
#include "core/private_file.hpp"

namespace quorvell::engine::llm {

namespace {

constexpr const char* kFileName = "llm_secrets.json";

// The keys in the file's JSON, or nullopt when it is not {"api_keys": {id: key, ...}}.
std::optional<std::map<std::string, std::string>> parse_keys(const std::string& text) {
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  auto keys = parsed.find("api_keys");
  if (keys == parsed.end() || !keys->is_object()) return std::nullopt;
  std::map<std::string, std::string> result;
  for (const auto& [id, key] : keys->items()) {
    // One non-string value rejects the whole file, not just that entry.
    if (!key.is_string()) return std::nullopt;
    result[id] = key.get<std::string>();
  }
  return result;
}

// Deletes temporary files that an interrupted replace left next to the file. Errors are ignored,
// since a leftover does no harm to loading.
void remove_leftover_temporaries(const std::filesystem::path& file) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    if (is_private_temporary_of(file, entry.path())) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

ApiKeyStore::ApiKeyStore(std::filesystem::path home) : file_(std::move(home) / kFileName) {
  remove_leftover_temporaries(file_);
  std::ifstream in(file_, std::ios::binary);
  // A missing file means an empty store. No file is created until the first set().
  if (!in) return;
  ::chmod(file_.c_str(), 0600);
  std::stringstream content;
  content << in.rdbuf();
  in.close();
  if (auto keys = parse_keys(content.str())) {
    keys_ = std::move(*keys);
    return;
  }
  auto aside = file_;
  // For example "llm_secrets.json.malformed-<stamp>", so earlier set-aside files are not
  // overwritten.
  aside.replace_filename(std::string(kFileName) + ".malformed-" +
                         file_stamp(std::chrono::system_clock::now()));
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    log_line(std::string(kFileName) + " is not valid and could not be moved aside (" +
             ec.message() + "); model providers start without keys");
  } else {
    log_line(std::string(kFileName) + " is not valid; moved aside as " +
             aside.filename().string() + "; model providers start without keys");
  }
}

std::optional<std::string> ApiKeyStore::key_for(const std::string& provider_id) const {
  std::lock_guard lock(mutex_);
  auto found = keys_.find(provider_id);
  if (found == keys_.end()) return std::nullopt;
  return found->second;
}

std::expected<void, std::string> ApiKeyStore::save(const std::map<std::string, std::string>& keys) {
  nlohmann::json document = {{"api_keys", keys}};
  return replace_private_file(file_, document.dump(2) + "\n");
}

std::expected<void, std::string> ApiKeyStore::set(const std::string& provider_id,
                                                  const std::string& key) {
  std::lock_guard lock(mutex_);
  // Works on a copy, so a failed save leaves both the file and keys_ as they were.
  auto keys = keys_;
  keys[provider_id] = key;
  if (auto saved = save(keys); !saved) return saved;
  keys_ = std::move(keys);
  return {};
}

std::expected<void, std::string> ApiKeyStore::remove(const std::string& provider_id) {
  std::lock_guard lock(mutex_);
  // Absent keys return before any write, so removing twice is harmless.
  if (!keys_.contains(provider_id)) return {};
  auto keys = keys_;
  keys.erase(provider_id);
  if (auto saved = save(keys); !saved) return saved;
  keys_ = std::move(keys);
  return {};
}

std::vector<std::string> ApiKeyStore::all_keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  // Only the key values are returned, not the provider ids, which is all masking needs.
  for (const auto& [id, key] : keys_) keys.push_back(key);
  return keys;
}

std::string mask_keys_in(std::string text, const std::vector<std::string>& keys) {
  // Applies each key in turn. hide_api_key leaves the text unchanged for an empty key.
  for (const auto& key : keys) text = hide_api_key(std::move(text), key);
  return text;
}

}  // namespace quorvell::engine::llm
