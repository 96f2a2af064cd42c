#include "sections/todo_changes.hpp"

#include "core/clock.hpp"
#include "reminders/reminder_rules.hpp"
#include "reminders/repeat_rule.hpp"

namespace quorvell::engine {

namespace {

// A reminder time this far in the past still counts as "now" (forms send whole minutes).
constexpr std::chrono::seconds kPastAllowance{60};

// Builds a bilingual 400 whose text starts with the field name in both languages.
ApiError field_refused(const std::string& field, const std::string& zh, const std::string& en) {
  return bad_request({"字段 " + field + " " + zh, "Field " + field + " " + en});
}

// Non-string values, including null, have no time, and a string that does not parse also gives
// nullopt.
std::optional<Instant> time_of(const nlohmann::json& value) {
  return value.is_string() ? parse_iso_time(value.get<std::string>()) : std::nullopt;
}

// `time`'s first occurrence of `rule` after `now`, counted from `time` itself.
std::optional<Instant> rolled(const std::string& rule, Instant time, Instant now) {
  // The time is turned into local wall time before stepping; .next is empty when the rule yields
  // no later occurrence.
  return step_repeat_rule(rule, local_wall_time(time), now).next;
}

std::expected<void, ApiError> check_fields(nlohmann::json& changes) {
  if (changes.contains("priority")) {
    const auto& priority = changes["priority"];
    // Only integers from 0 to 3 pass: 2.5, "1" or 4 are refused with a 400.
    if (!priority.is_number_integer() || priority.get<int>() < 0 || priority.get<int>() > 3) {
      return std::unexpected(field_refused("priority", "必须是 0 到 3 之间的整数。",
                                           "must be a whole number from 0 to 3."));
    }
  }
  for (const char* field : {"due_at", "remind_at"}) {
    if (!changes.contains(field)) continue;
    // Each time sent is replaced by stored_time's form, or the request fails with its error.
    auto time = stored_time(field, changes[field]);
    if (!time) return std::unexpected(time.error());
    changes[field] = *time;
  }
  // A null rrule skips the check and passes through as null; a string is replaced by its checked
  // form.
  if (changes.contains("rrule") && changes["rrule"].is_string()) {
    auto rule = checked_repeat_rule(changes["rrule"].get<std::string>());
    if (!rule) return std::unexpected(bad_request(rule.error()));
    changes["rrule"] = *rule;
  }
  return {};
}

// Marking a repeating to-do done moves its times on; true when it did.
bool roll_forward(const nlohmann::json& record, nlohmann::json& changes, Instant now) {
  // Only a string rule can roll; a to-do whose rrule is null simply stays done.
  if (!record["rrule"].is_string()) return false;
  const std::string rule = record["rrule"];
  bool moved = false;
  // Each time is stepped on its own, and a field that is absent, null or unparsable is left as it
  // is. moved is true when at least one field got a next occurrence.
  for (const char* field : {"due_at", "remind_at"}) {
    const auto time = time_of(record[field]);
    if (!time) continue;
    if (auto next = rolled(rule, *time, now)) {
      changes[field] = iso_local(*next);
      moved = true;
    }
  }
  return moved;
}

}  // namespace

std::expected<nlohmann::json, ApiError> todo_changes(const std::optional<nlohmann::json>& before,
                                                     nlohmann::json changes, Instant now) {
  if (auto checked = check_fields(changes); !checked) return std::unexpected(checked.error());
  // The merged record, stored values overlaid by the sent ones, decides the new status and the
  // times to roll. Only changes is returned.
  nlohmann::json record = before.value_or(nlohmann::json::object());
  for (const auto& [name, value] : changes.items()) record[name] = value;
  const std::string old_status = before ? (*before)["status"].get<std::string>() : "todo";
  const std::string status = record["status"];
  if (status == "done" && old_status != "done") {
    changes["completed_at"] = iso_local(now);
    if (roll_forward(record, changes, now)) changes["status"] = "todo";
  } else if (status != "done" && old_status == "done") {
    changes["completed_at"] = nullptr;
  }
  return changes;
}

// Each sent value is compared with the stored one, so a PATCH that resends identical values leaves
// the reminder alone. A change to completed_at alone never counts.
bool touches_reminder(const std::optional<nlohmann::json>& before, const nlohmann::json& changes) {
  if (!before) return true;
  for (const char* field : {"due_at", "remind_at", "enable_reminder", "rrule", "status"}) {
    if (changes.contains(field) && changes[field] != (*before)[field]) return true;
  }
  return false;
}

std::optional<LinkedReminder> reminder_of_todo(const nlohmann::json& todo, Instant now) {
  if (todo["enable_reminder"] != true) return std::nullopt;
  // remind_at wins when it is a string. Otherwise due_at is used even when it is null, which then
  // yields no reminder.
  const nlohmann::json& time = todo["remind_at"].is_string() ? todo["remind_at"] : todo["due_at"];
  const auto at = time_of(time);
  // The allowance keeps a time up to 60 seconds old. With now at 10:00:30, a reminder for 10:00:00
  // is kept and one for 09:59:00 is not.
  if (!at || *at < now - kPastAllowance) return std::nullopt;
  // trigger_at carries the stored time text as it is, not the parsed instant.
  LinkedReminder reminder{
      .title = todo["title"], .trigger_at = time, .rrule = std::nullopt, .deep_link = "/todos"};
  if (todo["rrule"].is_string()) reminder.rrule = todo["rrule"].get<std::string>();
  // A done to-do still owns its reminder, marked disabled rather than dropped.
  if (todo["status"] == "done") reminder.status = "disabled";
  return reminder;
}

}  // namespace quorvell::engine
