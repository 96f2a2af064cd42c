/*
 * Performs reminder writes for the API and for sections that own linked reminders. Create and
 * update validate the body against the collection's fields, pass it through reminder_changes, and
 * store the result. Update and remove run the read, the write and any owner callback in one
 * transaction, and publish events and wake the scheduler only after the commit. set_linked keeps
 * at most one reminder per source in step with what its section wants. It opens no transaction,
 * publishes nothing, and returns the event for the caller to announce.
 */
#include "reminders/reminder_service.hpp"

#include "reminders/reminder_rules.hpp"

namespace quorvell::engine {

namespace {

ApiError unknown_reminder(const CollectionStore& store) {
  return not_found(store.collection().not_found);
}

PendingEvent event_of(const std::string& verb, const std::string& id) {
  return {"reminder." + verb, {{"id", id}}};
}

}  // namespace

ReminderService::ReminderService(std::shared_ptr<CollectionStore> store, PublishEvent publish)
    : store_(std::move(store)), publish_(std::move(publish)) {}

// There is one callback per source type; registering the same type again replaces it.
void ReminderService::add_owner(const std::string& source_type, LinkedReminderChanged changed) {
  owners_[source_type] = std::move(changed);
}

void ReminderService::announce(const std::vector<PendingEvent>& events) {
  for (const auto& pending : events) publish_(pending.event, pending.payload);
  // The scheduler is woken only when there were events to publish.
  if (!events.empty()) wake_();
}

std::expected<nlohmann::json, ApiError> ReminderService::create(const nlohmann::json& body) {
  auto values = validate_new_record(store_->collection().fields, body);
  if (!values) return std::unexpected(values.error());
  auto changes = reminder_changes(std::nullopt, std::move(*values), now_instant());
  if (!changes) return std::unexpected(changes.error());
  auto record = store_->insert(*changes);
  if (!record) return std::unexpected(internal_error(record.error()));
  announce({event_of("created", (*record)["id"])});
  return *record;
}

std::expected<nlohmann::json, ApiError> ReminderService::update(const std::string& id,
                                                                const nlohmann::json& body) {
  auto sent = validate_changes(store_->collection().fields, body);
  if (!sent) return std::unexpected(sent.error());
  // The transaction spans the read of `before` and the write, so the change is checked against the
  // record it replaces.
  Transaction transaction(store_->database());
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  auto before = store_->get(id);
  if (!before) return std::unexpected(internal_error(before.error()));
  // An id that does not exist gives the collection's not-found error.
  if (!*before) return std::unexpected(unknown_reminder(*store_));
  auto changes = reminder_changes(*before, std::move(*sent), now_instant());
  if (!changes) return std::unexpected(changes.error());
  auto record = store_->update(id, *changes);
  if (!record) return std::unexpected(internal_error(record.error()));
  std::vector<PendingEvent> events{event_of("updated", id)};
  // The owning section is told only when the stored time actually changed. Any event it returns is
  // published with this one.
  if ((**record)["trigger_at"] != (**before)["trigger_at"]) {
    auto owner = tell_owner(**before, (**record)["trigger_at"]);
    if (!owner) return std::unexpected(internal_error(owner.error()));
    if (*owner) events.push_back(**owner);
  }
  // Any early return above leaves the transaction uncommitted, and no event is published.
  if (auto committed = transaction.commit(); !committed)
    return std::unexpected(internal_error(committed.error()));
  announce(events);
  return **record;
}

std::expected<void, ApiError> ReminderService::remove(const std::string& id) {
  Transaction transaction(store_->database());
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  auto before = store_->get(id);
  if (!before) return std::unexpected(internal_error(before.error()));
  if (!*before) return std::unexpected(unknown_reminder(*store_));
  auto removed = store_->remove(id);
  if (!removed) return std::unexpected(internal_error(removed.error()));
  std::vector<PendingEvent> events{event_of("deleted", id)};
  // A null time tells the owning section that its reminder is gone.
  auto owner = tell_owner(**before, nullptr);
  if (!owner) return std::unexpected(internal_error(owner.error()));
  if (*owner) events.push_back(**owner);
  if (auto committed = transaction.commit(); !committed)
    return std::unexpected(internal_error(committed.error()));
  announce(events);
  return {};
}

std::expected<std::optional<PendingEvent>, ApiError> ReminderService::set_linked(
    const std::string& source_type, const std::string& source_id,
    const std::optional<LinkedReminder>& wanted) {
  auto existing = linked(source_type, source_id);
  if (!existing) return std::unexpected(internal_error(existing.error()));
  // With no reminder wanted, an existing one is deleted. If none exists, nothing happens and no
  // event is returned.
  if (!wanted) {
    if (!*existing) return std::nullopt;
    const std::string id = (**existing)["id"];
    if (auto removed = store_->remove(id); !removed)
      return std::unexpected(internal_error(removed.error()));
    return event_of("deleted", id);
  }
  // The full state the section wants. A one-off reminder gets a null rule, so a rule stored
  // earlier is cleared.
  const nlohmann::json desired = {
      {"title", wanted->title},
      {"trigger_type", wanted->rrule ? "rrule" : "once"},
      {"trigger_at", wanted->trigger_at},
      {"rrule", wanted->rrule ? nlohmann::json(*wanted->rrule) : nlohmann::json(nullptr)},
      {"deep_link", wanted->deep_link},
      {"status", wanted->status},
  };
  if (!*existing) {
    auto values = validate_new_record(store_->collection().fields, desired);
    if (!values) return std::unexpected(values.error());
    auto changes = reminder_changes(std::nullopt, std::move(*values), now_instant());
    if (!changes) return std::unexpected(changes.error());
    (*changes)["source_type"] = source_type;
    (*changes)["source_id"] = source_id;
    auto record = store_->insert(*changes);
    if (!record) return std::unexpected(internal_error(record.error()));
    return event_of("created", (*record)["id"]);
  }
  // Only fields that differ are sent, so reminder_changes sees the real changes. A title-only
  // difference, for example, keeps the rule anchor and skips the past-time check.
  nlohmann::json differing = nlohmann::json::object();
  for (const auto& [name, value] : desired.items()) {
    if ((**existing)[name] != value) differing[name] = value;
  }
  // An unchanged link causes no write and no event.
  if (differing.empty()) return std::nullopt;
  auto sent = validate_changes(store_->collection().fields, differing);
  if (!sent) return std::unexpected(sent.error());
  auto changes = reminder_changes(**existing, std::move(*sent), now_instant());
  if (!changes) return std::unexpected(changes.error());
  const std::string id = (**existing)["id"];
  if (auto updated = store_->update(id, *changes); !updated)
    return std::unexpected(internal_error(updated.error()));
  return event_of("updated", id);
}

std::expected<std::optional<nlohmann::json>, std::string> ReminderService::linked(
    const std::string& source_type, const std::string& source_id) {
  // When several reminders share a source, the first listed is used.
  auto found = store_->list({{"source_type", source_type}, {"source_id", source_id}});
  if (!found) return std::unexpected(found.error());
  if (found->empty()) return std::nullopt;
  return found->front();
}

std::expected<std::optional<PendingEvent>, std::string> ReminderService::tell_owner(
    const nlohmann::json& reminder, const nlohmann::json& trigger_at) {
  // A reminder with no source type, or of a type with no registered owner, gives no event.
  if (!reminder["source_type"].is_string()) return std::nullopt;
  auto owner = owners_.find(reminder["source_type"].get<std::string>());
  if (owner == owners_.end()) return std::nullopt;
  // The callback receives the source id and the new time (null on removal), and its result is
  // returned as is.
  return owner->second(reminder["source_id"].get<std::string>(), trigger_at);
}

}  // namespace quorvell::engine
