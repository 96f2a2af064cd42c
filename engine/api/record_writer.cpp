/*
 * Writes one collection's records in a fixed order. create() and update() validate a client's
 * body, pass the values to write(), and publish the events only once write() has committed.
 * remove() follows the same order for a delete. write() opens a transaction, merges changes over
 * the stored record, runs the section's check, stores only the changed declared fields, then
 * gathers the standard event and the follow-ups' events before committing. Every error return
 * comes before announce(), so a failed write publishes nothing.
 */
#include "api/record_writer.hpp"

namespace quorvell::engine {

namespace {

// Gives the suffix of the event name; the trailing return covers a value outside the three
// enumerators.
std::string verb_of(WriteKind kind) {
  switch (kind) {
    case WriteKind::created:
      return "created";
    case WriteKind::updated:
      return "updated";
    case WriteKind::deleted:
      return "deleted";
  }
  return "updated";
}

// The declared fields whose value the write changes; only these go to the table.
nlohmann::json changed_fields(const Collection& collection, const nlohmann::json& record,
                              const nlohmann::json& before) {
  // Example: before {"title":"a","done":false} and record {"title":"a","done":true} give
  // {"done":true}. Fields absent from the record are skipped, and keys the collection does not
  // declare never reach the table.
  nlohmann::json changes = nlohmann::json::object();
  for (const auto& field : collection.fields) {
    auto value = record.find(field.name);
    if (value == record.end()) continue;
    if (before.value(field.name, nlohmann::json()) != *value) changes[field.name] = *value;
  }
  return changes;
}

}  // namespace

PendingEvent RecordWriter::event(WriteKind kind, const nlohmann::json& id) const {
  return {store_->collection().event_area + "." + verb_of(kind), {{"id", id}}};
}

// Validation failures return before any transaction is opened.
std::expected<nlohmann::json, ApiError> RecordWriter::create(const nlohmann::json& body) {
  auto values = validate_new_record(store_->collection().fields, body);
  if (!values) return std::unexpected(values.error());
  return published(write(std::nullopt, std::move(*values)));
}

// Only the sent fields are validated here; an unknown id is found later, inside write().
std::expected<nlohmann::json, ApiError> RecordWriter::update(const std::string& id,
                                                             const nlohmann::json& body) {
  auto changes = validate_changes(store_->collection().fields, body);
  if (!changes) return std::unexpected(changes.error());
  return published(write(id, std::move(*changes)));
}

// Events are announced only after write() has returned from its commit; an error passes through
// with nothing published.
std::expected<nlohmann::json, ApiError> RecordWriter::published(
    std::expected<Written, ApiError> written) const {
  if (!written) return std::unexpected(written.error());
  announce(written->events);
  return std::move(written->record);
}

std::expected<RecordWriter::Written, ApiError> RecordWriter::write(
    const std::optional<std::string>& id, nlohmann::json values) {
  const RecordRules& rules = store_->rules();
  // commit() is reached only when every step below succeeds; each early return leaves before it.
  Transaction transaction(store_->database());
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  nlohmann::json before = nullptr;
  nlohmann::json record = std::move(values);
  // The stored record is read inside the transaction and the changes merge over it at top level:
  // stored {"title":"a","done":false} with {"done":true} becomes {"title":"a","done":true}.
  if (id) {
    auto stored = store_->get(*id);
    if (!stored) return std::unexpected(internal_error(stored.error()));
    if (!*stored) return std::unexpected(not_found(store_->collection().not_found));
    before = std::move(**stored);
    nlohmann::json merged = before;
    merged.update(record);
    record = std::move(merged);
  }
  // The check sees the whole merged record and `before` (null for a create); the record it answers
  // replaces the one to store.
  if (rules.check) {
    auto checked = rules.check(std::move(record), before);
    if (!checked) return std::unexpected(checked.error());
    record = std::move(*checked);
  }
  // Starts as an error with empty text; one of the two branches below always overwrites it.
  std::expected<nlohmann::json, std::string> stored = std::unexpected(std::string());
  if (id) {
    // Only declared fields whose value differs from before are sent. An empty answer means the row
    // was gone by the time of the update, reported as 404 like an unknown id.
    auto updated = store_->update(*id, changed_fields(store_->collection(), record, before));
    if (updated && !*updated) return std::unexpected(not_found(store_->collection().not_found));
    stored = updated ? std::expected<nlohmann::json, std::string>(std::move(**updated))
                     : std::unexpected(updated.error());
  } else {
    stored = store_->insert(record);
  }
  if (!stored) return std::unexpected(internal_error(stored.error()));
  const WriteKind kind = id ? WriteKind::updated : WriteKind::created;
  // The standard event comes first, with the id the store answered, so a created record's event
  // carries the id the insert gave it. Follow-up events are appended after it.
  std::vector<PendingEvent> events{event(kind, (*stored)["id"])};
  if (rules.follow_up) {
    // The follow-up gets the stored record, not the checked one, so it sees what the table
    // actually holds.
    auto followed = rules.follow_up({kind, *stored, before});
    if (!followed) return std::unexpected(followed.error());
    events.insert(events.end(), followed->begin(), followed->end());
  }
  // A failed commit turns into a 500, and the collected events are dropped.
  if (auto committed = transaction.commit(); !committed)
    return std::unexpected(internal_error(committed.error()));
  return Written{std::move(*stored), std::move(events)};
}

std::expected<void, ApiError> RecordWriter::remove(const std::string& id) {
  const RecordRules& rules = store_->rules();
  Transaction transaction(store_->database());
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  // The record is read before deleting so the follow-up can receive it as `before`.
  auto before = store_->get(id);
  if (!before) return std::unexpected(internal_error(before.error()));
  if (!*before) return std::unexpected(not_found(store_->collection().not_found));
  auto removed = store_->remove(id);
  if (!removed) return std::unexpected(internal_error(removed.error()));
  // The event uses the requested id, since nothing is stored any more to take it from.
  std::vector<PendingEvent> events{event(WriteKind::deleted, id)};
  if (rules.follow_up) {
    auto followed = rules.follow_up({WriteKind::deleted, nullptr, **before});
    if (!followed) return std::unexpected(followed.error());
    events.insert(events.end(), followed->begin(), followed->end());
  }
  if (auto committed = transaction.commit(); !committed)
    return std::unexpected(internal_error(committed.error()));
  // Unlike write(), remove announces its own events, after its own commit.
  announce(events);
  return {};
}

void RecordWriter::announce(const std::vector<PendingEvent>& events) const {
  // A section's announce callback replaces per-event publishing entirely; publish_ is not called
  // then.
  if (const auto& announce = store_->rules().announce) return announce(events);
  for (const auto& pending : events) publish_(pending.event, pending.payload);
}

}  // namespace quorvell::engine
