#pragma once

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "api/live_event.hpp"
#include "api/pending_event.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// The reminder a record of another section owns, as that section wants it now.
struct LinkedReminder {
  std::string title;
  // Stored local ISO time.
  std::string trigger_at;
  std::optional<std::string> rrule;
  std::string deep_link;
  // "active", or "disabled" while the owner needs no reminding.
  std::string status = "active";
};

// What a section that owns reminders does when the user edits or deletes one of them on the
// reminders page: `trigger_at` is the new time, null when deleted or cleared. Runs inside the
// reminder's transaction; returns the owner's event, if it changed.
using LinkedReminderChanged = std::function<std::expected<std::optional<PendingEvent>, std::string>(
    const std::string& source_id, const nlohmann::json& trigger_at)>;

// Creates, changes and deletes reminders with their rules, for the reminders routes and for
// sections whose records own a reminder (`source_type`/`source_id`). Every change wakes the
// scheduler.
class ReminderService {
 public:
  ReminderService(std::shared_ptr<CollectionStore> store, PublishEvent publish);

  // Tells the scheduler that times changed; set once at start-up.
  void on_change(std::function<void()> wake) { wake_ = std::move(wake); }
  // Sections that own reminders register here at start-up, by their `source_type`.
  void add_owner(const std::string& source_type, LinkedReminderChanged changed);

  // The endpoints' work: the client's body checked; the stored record answered; events published.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> create(const nlohmann::json& body);
  [[nodiscard]] std::expected<nlohmann::json, ApiError> update(const std::string& id,
                                                               const nlohmann::json& body);
  [[nodiscard]] std::expected<void, ApiError> remove(const std::string& id);

  // Makes the reminder of (`source_type`, `source_id`) match `wanted`, or deletes it for
  // nullopt. Runs in the caller's transaction; returns the event to publish after its commit.
  [[nodiscard]] std::expected<std::optional<PendingEvent>, ApiError> set_linked(
      const std::string& source_type, const std::string& source_id,
      const std::optional<LinkedReminder>& wanted);

  [[nodiscard]] CollectionStore& store() { return *store_; }
  // Publishes events after a commit, and wakes the scheduler.
  void announce(const std::vector<PendingEvent>& events);

 private:
  [[nodiscard]] std::expected<std::optional<nlohmann::json>, std::string> linked(
      const std::string& source_type, const std::string& source_id);
  [[nodiscard]] std::expected<std::optional<PendingEvent>, std::string> tell_owner(
      const nlohmann::json& reminder, const nlohmann::json& trigger_at);

  std::shared_ptr<CollectionStore> store_;
  PublishEvent publish_;
  std::function<void()> wake_ = [] {};
  std::map<std::string, LinkedReminderChanged> owners_;
};

}  // namespace quorvell::engine
