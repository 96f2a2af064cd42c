#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>

#include "api/api_types.hpp"
#include "core/local_time.hpp"

namespace quorvell::engine {

// A time field as the engine stores it: ISO 8601 with the machine's local offset. `value` may
// be null (kept). A 400 naming `field` when the text is no time of the years 1970 to 2100.
[[nodiscard]] std::expected<nlohmann::json, ApiError> stored_time(const std::string& field,
                                                                  const nlohmann::json& value);

// The values to store for a reminder after the field checks: `before` is the stored record
// (nullopt when creating), `changes` the checked values sent (all fields when creating). Times
// become local ISO text and rules their stored form; a fired reminder given a future time with
// its status unchanged becomes active; the rule's anchor follows its first time. A 400 naming
// the field when: a time or rule does not parse, a repeating one has no rule or a one-off one
// has a rule, `deep_link` is not a path of this app, an active or snoozed one has no time, or
// one is created or re-activated more than 60 seconds in the past.
[[nodiscard]] std::expected<nlohmann::json, ApiError> reminder_changes(
    const std::optional<nlohmann::json>& before, nlohmann::json changes, Instant now);

}  // namespace quorvell::engine
