#pragma once

#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "api/live_event.hpp"
#include "api/pending_event.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// Writes the records of one collection with the rules its section set on the store: the check of
// the merged record, the follow-up writes in the same transaction, and "<area>.created",
// "<area>.updated" or "<area>.deleted" with the follow-ups' events after the commit.
class RecordWriter {
 public:
  RecordWriter(std::shared_ptr<CollectionStore> store, PublishEvent publish)
      : store_(std::move(store)), publish_(std::move(publish)) {}

  struct Written {
    nlohmann::json record;
    std::vector<PendingEvent> events;
  };

  // A new record from a client's body; the stored record, events published. 400 for bad fields.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> create(const nlohmann::json& body);
  // The writable fields a client's body sends; the whole updated record. 404 for an unknown id.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> update(const std::string& id,
                                                               const nlohmann::json& body);
  // Deletes the record and what follows from it; 404 for an unknown id.
  [[nodiscard]] std::expected<void, ApiError> remove(const std::string& id);

  // The engine's own write of `values` (already checked, engine-only fields allowed): a new
  // record without `id`, else changes to it, with the section's check and follow-ups. Runs in
  // the caller's transaction when there is one; the events are the caller's to announce() after
  // its commit.
  [[nodiscard]] std::expected<Written, ApiError> write(const std::optional<std::string>& id,
                                                       nlohmann::json values);

  // Publishes events of committed writes, the way the section's rules say.
  void announce(const std::vector<PendingEvent>& events) const;

  [[nodiscard]] CollectionStore& store() const { return *store_; }

 private:
  [[nodiscard]] std::expected<nlohmann::json, ApiError> published(
      std::expected<Written, ApiError> written) const;
  [[nodiscard]] PendingEvent event(WriteKind kind, const nlohmann::json& id) const;

  std::shared_ptr<CollectionStore> store_;
  PublishEvent publish_;
};

}  // namespace quorvell::engine
