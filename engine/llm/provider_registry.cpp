/*
 * Stores model providers as records in a collection table, with their API keys in a separate key
 * store, and joins the two when answering. prepare() must run first: it creates the table and,
 * once per database, seeds a disabled record per built-in vendor, guarded by a settings flag.
 * create and update validate input before taking the database lock. Under the lock they write the
 * record and key, demote any other default and return the record with key presence and a masked
 * key. Only custom providers can be removed; removal also unpins the provider and deletes its key.
 */
#include "llm/provider_registry.hpp"

namespace quorvell::engine::llm {

namespace {

constexpr const char* kSeededFlag = "builtin_providers_seeded";

ApiError unknown_provider() { return not_found({"未找到该模型服务商。", "Model provider not found."}); }

// Checks the fields with rules beyond the collection's (URL form, model ids, extra) in place.
std::expected<void, ApiError> check_provider_fields(nlohmann::json& values) {
  // Each checked value replaces the raw one, so fields are stored in their checked form; extra is
  // only checked and kept as sent.
  if (values.contains("base_url")) {
    auto url = checked_base_url(values["base_url"]);
    if (!url) return std::unexpected(url.error());
    values["base_url"] = *url;
  }
  if (values.contains("default_model")) {
    auto model = checked_model_id("default_model", values["default_model"]);
    if (!model) return std::unexpected(model.error());
    values["default_model"] = *model;
  }
  if (values.contains("models")) {
    auto models = checked_models(values["models"]);
    if (!models) return std::unexpected(models.error());
    values["models"] = *models;
  }
  if (values.contains("extra")) {
    auto extra = checked_extra(values["extra"]);
    if (!extra) return std::unexpected(extra.error());
  }
  return {};
}

// The key a body sends: nullopt when none (absent, null or blank), else the checked key.
std::expected<std::optional<std::string>, ApiError> sent_key(const nlohmann::json& body) {
  auto sent = body.find("api_key");
  // An absent or null api_key leaves the stored key alone.
  if (sent == body.end() || sent->is_null()) return std::nullopt;
  auto key = checked_api_key(*sent);
  if (!key) return std::unexpected(key.error());
  // An empty checked key also counts as none.
  if (key->empty()) return std::nullopt;
  return *key;
}

}  // namespace

ProviderRegistry::ProviderRegistry(Database& db, RecordIdGenerator& ids, ApiKeyStore& keys,
                                   LlmSettingsStore& settings)
    : db_(db), keys_(keys), settings_(settings), collection_(llm_provider_collection()),
      store_(db, ids, collection_) {}

std::expected<void, std::string> ProviderRegistry::prepare() {
  // The table must exist before the seeded flag decides anything.
  if (auto made = store_.ensure_table(); !made) return made;
  auto seeded = settings_.flag(kSeededFlag);
  if (!seeded) return std::unexpected(seeded.error());
  if (*seeded) return {};
  if (auto made = seed_builtins(); !made) return made;
  // The flag is set only after every built-in is present, so an interrupted seed runs again on the
  // next start.
  return settings_.set_flag(kSeededFlag);
}

std::expected<void, std::string> ProviderRegistry::seed_builtins() {
  auto existing = store_.list({});
  if (!existing) return std::unexpected(existing.error());
  // rank is the vendor's position in builtin_vendors and still counts skipped vendors, so
  // sort_rank follows the vendors' order.
  int rank = 0;
  for (const auto& vendor : builtin_vendors()) {
    ++rank;
    // A start cut short after some inserts must not add them twice.
    bool present = std::any_of(existing->begin(), existing->end(),
                               [&](const nlohmann::json& record) { return record["vendor"] == vendor.vendor; });
    // Any existing record with this vendor value is enough to skip the insert.
    if (present) continue;
    // Built-ins start disabled, not default, and without a key.
    nlohmann::json values = {{"name", vendor.name},
                             {"vendor", vendor.vendor},
                             {"protocol", vendor.protocol},
                             {"base_url", vendor.base_url},
                             {"default_model", vendor.default_model},
                             {"models", vendor.models},
                             {"is_enabled", false},
                             {"is_default", false},
                             {"extra", nlohmann::json::object()},
                             {"sort_rank", rank}};
    if (auto inserted = store_.insert(values); !inserted) return std::unexpected(inserted.error());
  }
  return {};
}

nlohmann::json ProviderRegistry::answer(nlohmann::json record) const {
  auto key = keys_.key_for(record["id"].get<std::string>());
  // sort_rank stays internal, and the key itself is never added, only its masked form.
  record.erase("sort_rank");
  record["has_api_key"] = key.has_value();
  record["api_key_masked"] = key ? mask_api_key(*key) : "";
  return record;
}

std::expected<nlohmann::json, std::string> ProviderRegistry::list_answer() const {
  auto records = store_.list({});
  if (!records) return std::unexpected(records.error());
  nlohmann::json list = nlohmann::json::array();
  for (auto& record : *records) list.push_back(answer(std::move(record)));
  return list;
}

std::expected<std::vector<Provider>, std::string> ProviderRegistry::providers() const {
  auto records = store_.list({});
  if (!records) return std::unexpected(records.error());
  std::vector<Provider> providers;
  for (const auto& record : *records) {
    providers.push_back(provider_from_record(record, keys_.key_for(record["id"].get<std::string>()).has_value()));
  }
  return providers;
}

std::expected<std::optional<Provider>, std::string> ProviderRegistry::provider(const std::string& id) const {
  auto record = store_.get(id);
  if (!record) return std::unexpected(record.error());
  if (!*record) return std::nullopt;
  return provider_from_record(**record, keys_.key_for(id).has_value());
}

// Empty when no key is stored, which the endpoint reads as keyless.
std::string ProviderRegistry::api_key(const std::string& id) const { return keys_.key_for(id).value_or(""); }

std::expected<void, std::string> ProviderRegistry::make_sole_default(const std::string& id) {
  // Only other rows change; the given record keeps its own is_default value.
  auto changed = db_.execute("UPDATE " + collection_.table + " SET is_default = 0 WHERE id <> ? AND is_default <> 0",
                             {id});
  if (!changed) return std::unexpected(changed.error());
  return {};
}

std::expected<nlohmann::json, ApiError> ProviderRegistry::create(const nlohmann::json& body) {
  // All validation runs before the lock is taken.
  auto values = validate_new_record(collection_.fields, body);
  if (!values) return std::unexpected(values.error());
  if (auto checked = check_provider_fields(*values); !checked) return std::unexpected(checked.error());
  auto key = sent_key(body);
  if (!key) return std::unexpected(key.error());
  // The lock covers the insert, the key write and the default change together.
  auto lock = db_.lock();
  auto record = store_.insert(*values);
  if (!record) return std::unexpected(internal_error(record.error()));
  const std::string id = (*record)["id"];
  // The key needs the new id, so it is written after the insert; if storing it fails, the new
  // record is removed again.
  if (*key) {
    if (auto stored = keys_.set(id, **key); !stored) {
      (void)store_.remove(id);
      return std::unexpected(internal_error(stored.error()));
    }
  }
  // A new default demotes every other provider.
  if ((*record)["is_default"] == true) {
    if (auto made = make_sole_default(id); !made) return std::unexpected(internal_error(made.error()));
  }
  return answer(std::move(*record));
}

std::expected<nlohmann::json, ApiError> ProviderRegistry::update(const std::string& id, const nlohmann::json& body) {
  auto changes = validate_changes(collection_.fields, body);
  if (!changes) return std::unexpected(changes.error());
  if (auto checked = check_provider_fields(*changes); !checked) return std::unexpected(checked.error());
  auto key = sent_key(body);
  if (!key) return std::unexpected(key.error());
  bool clear_key = false;
  // An absent or null clear_api_key means false, and any non-boolean value is rejected.
  if (auto clear = body.find("clear_api_key"); clear != body.end() && !clear->is_null()) {
    if (!clear->is_boolean()) {
      return std::unexpected(bad_request({"字段 clear_api_key 必须是 true 或 false。",
                                          "Field clear_api_key must be true or false."}));
    }
    clear_key = clear->get<bool>();
  }
  auto lock = db_.lock();
  auto existing = store_.get(id);
  if (!existing) return std::unexpected(internal_error(existing.error()));
  if (!*existing) return std::unexpected(unknown_provider());
  // When both are sent, a new key wins over clear_api_key.
  if (*key) {
    if (auto stored = keys_.set(id, **key); !stored) return std::unexpected(internal_error(stored.error()));
  } else if (clear_key) {
    if (auto removed = keys_.remove(id); !removed) return std::unexpected(internal_error(removed.error()));
  }
  auto record = store_.update(id, *changes);
  if (!record) return std::unexpected(internal_error(record.error()));
  if (!*record) return std::unexpected(unknown_provider());
  if ((**record)["is_default"] == true) {
    if (auto made = make_sole_default(id); !made) return std::unexpected(internal_error(made.error()));
  }
  return answer(std::move(**record));
}

std::expected<void, ApiError> ProviderRegistry::remove(const std::string& id) {
  auto lock = db_.lock();
  auto existing = store_.get(id);
  if (!existing) return std::unexpected(internal_error(existing.error()));
  if (!*existing) return std::unexpected(unknown_provider());
  // Only custom records can be deleted; a built-in answers 409.
  if ((**existing)["vendor"] != "custom") {
    return std::unexpected(ApiError{409, {"内置服务商不能删除，可以停用。", "A built-in provider cannot be deleted; disable it instead."}});
  }
  // The record is removed first, then the settings pin and the key. A failure in either is
  // reported as an internal error after the record is already gone.
  auto removed = store_.remove(id);
  if (!removed) return std::unexpected(internal_error(removed.error()));
  if (auto unpinned = settings_.unpin_provider(id); !unpinned) return std::unexpected(internal_error(unpinned.error()));
  if (auto forgotten = keys_.remove(id); !forgotten) return std::unexpected(internal_error(forgotten.error()));
  return {};
}

}  // namespace quorvell::engine::llm
