#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "api/collection.hpp"
#include "llm/api_key_store.hpp"
#include "llm/llm_settings.hpp"
#include "llm/provider_records.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine::llm {

// The model providers: records in the database, keys in the ApiKeyStore. Every answer carries
// `has_api_key` and `api_key_masked`, never the key.
class ProviderRegistry {
 public:
  ProviderRegistry(Database& db, RecordIdGenerator& ids, ApiKeyStore& keys, LlmSettingsStore& settings);

  // Creates the table and, once in the home's life, the built-in providers (disabled, keyless).
  [[nodiscard]] std::expected<void, std::string> prepare();

  // Every provider as the API answers it, built-ins first in the vendors' order, then the
  // user's own, oldest first.
  [[nodiscard]] std::expected<nlohmann::json, std::string> list_answer() const;
  // Every provider as the gateway reads it, in the same order.
  [[nodiscard]] std::expected<std::vector<Provider>, std::string> providers() const;
  // The provider with this id, or nullopt.
  [[nodiscard]] std::expected<std::optional<Provider>, std::string> provider(const std::string& id) const;
  // The provider's key, or empty.
  [[nodiscard]] std::string api_key(const std::string& id) const;

  // A new custom provider from a client's body (`api_key` optional); the answer's record.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> create(const nlohmann::json& body);
  // Changes from a client's body: `api_key` omitted keeps the key, `clear_api_key` removes it,
  // a new key wins over clearing. A 404 for an unknown id.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> update(const std::string& id, const nlohmann::json& body);
  // Deletes a custom provider with its key and its route pins; 404 unknown, 409 built-in.
  [[nodiscard]] std::expected<void, ApiError> remove(const std::string& id);

 private:
  [[nodiscard]] nlohmann::json answer(nlohmann::json record) const;
  [[nodiscard]] std::expected<void, std::string> make_sole_default(const std::string& id);
  [[nodiscard]] std::expected<void, std::string> seed_builtins();

  Database& db_;
  ApiKeyStore& keys_;
  LlmSettingsStore& settings_;
  Collection collection_;
  CollectionStore store_;
};

}  // namespace quorvell::engine::llm
