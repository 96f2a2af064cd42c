#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "api/collection.hpp"

namespace quorvell::engine::llm {

// The providers collection: its fields, checks and order (built-ins in the vendors' order, then
// the user's own, oldest first). Keys are not fields: they live in the ApiKeyStore.
[[nodiscard]] Collection llm_provider_collection();

// A vendor with a provider of its own that the engine creates once, disabled and keyless.
struct BuiltinVendor {
  std::string vendor = {};
  std::string name = {};
  std::string protocol = {};
  std::string base_url = {};
  std::string default_model = {};
  std::vector<std::string> models = {};
  // Where a user gets a key, and what one looks like.
  std::string docs_url = {};
  std::string api_key_placeholder = {};
};

// The built-in vendors in the order the page's badges list them.
[[nodiscard]] const std::vector<BuiltinVendor>& builtin_vendors();

// The presets answer: each built-in vendor with its key page and key placeholder.
[[nodiscard]] nlohmann::json presets_answer();

// Input checks; each error names the field.
// An http or https base URL without user information, query or fragment.
[[nodiscard]] std::expected<std::string, ApiError> checked_base_url(const nlohmann::json& value);
// A key of 1 to 512 visible ASCII characters (it travels in a request header).
[[nodiscard]] std::expected<std::string, ApiError> checked_api_key(const nlohmann::json& value);
// A model id of at most 200 characters without control characters.
[[nodiscard]] std::expected<std::string, ApiError> checked_model_id(const std::string& field,
                                                                    const nlohmann::json& value);
// A list of model ids.
[[nodiscard]] std::expected<nlohmann::json, ApiError> checked_models(const nlohmann::json& value);
// An object under 16 KiB whose quota entries are non-negative numbers.
[[nodiscard]] std::expected<nlohmann::json, ApiError> checked_extra(const nlohmann::json& value);

// A provider as the gateway reads it.
struct Provider {
  std::string id = {};
  std::string name = {};
  std::string vendor = {};
  std::string protocol = {};
  std::string base_url = {};
  std::string default_model = {};
  std::vector<std::string> models = {};
  bool is_enabled = false;
  bool is_default = false;
  bool has_api_key = false;
  double quota_monthly_tokens = 0;
  double quota_monthly_usd = 0;

  // May serve calls: enabled and keyed; a custom provider (such as a local server) may be keyless.
  [[nodiscard]] bool usable() const { return is_enabled && (has_api_key || vendor == "custom"); }
};

// The Provider of a stored record.
[[nodiscard]] Provider provider_from_record(const nlohmann::json& record, bool has_api_key);

}  // namespace quorvell::engine::llm
