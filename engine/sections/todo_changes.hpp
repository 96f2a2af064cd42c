#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>

#include "api/api_types.hpp"
#include "core/local_time.hpp"
#include "reminders/reminder_service.hpp"

namespace quorvell::engine {

// The values to store for a to-do after the field checks: `before` is the stored record
// (nullopt when creating), `changes` the checked values sent. Times become local ISO text, the
// rule its stored form. Marking a to-do done sets `completed_at`; a repeating one with a time
// instead moves its times to their first occurrence after `now` and stays open; reopening
// clears `completed_at`. A 400 naming the field for a priority outside 0 to 3, a time or a rule
// that does not parse.
[[nodiscard]] std::expected<nlohmann::json, ApiError> todo_changes(
    const std::optional<nlohmann::json>& before, nlohmann::json changes, Instant now);

// Whether the to-do's reminder must be looked at after these changes: on creation, and when a
// time, the reminder switch, the rule or the status changed.
[[nodiscard]] bool touches_reminder(const std::optional<nlohmann::json>& before,
                                    const nlohmann::json& changes);

// The reminder the stored to-do `todo` owns: none without the switch, without a time
// (`remind_at`, else `due_at`) or with a time already past; disabled while it is done.
[[nodiscard]] std::optional<LinkedReminder> reminder_of_todo(const nlohmann::json& todo,
                                                             Instant now);

}  // namespace quorvell::engine
