/*
 * Checks and normalizes the values a reminder write will store. stored_time turns time text into
 * local ISO text. reminder_changes normalizes the sent fields, then merges them over the stored
 * record so that combined rules hold even when a write touches only one field. It reactivates a
 * fired reminder given a future time, refuses inconsistent or past states, and resets the rule
 * anchor when the time or rule moves. It returns only the changes, with any fields it added, not
 * the merged record.
 */
#include "reminders/reminder_rules.hpp"

#include "core/clock.hpp"
#include "reminders/repeat_rule.hpp"

namespace quorvell::engine {

namespace {

// How far in the past a reminder may be set without being refused: the page sends times cut to
// the minute, and a form may take a while to submit.
constexpr std::chrono::seconds kPastAllowance{60};

// The statuses the scheduler fires from.
bool pending(const std::string& status) {
  return status == "active" || status == "snoozed";
}

ApiError field_refused(const std::string& field, const std::string& zh, const std::string& en) {
  return bad_request({"字段 " + field + " " + zh, "Field " + field + " " + en});
}

// The stored record with the changes applied.
nlohmann::json merged(const std::optional<nlohmann::json>& before, const nlohmann::json& changes) {
  // Fields absent from `changes` keep their stored values; an empty object stands in when
  // creating.
  nlohmann::json record = before.value_or(nlohmann::json::object());
  for (const auto& [name, value] : changes.items()) record[name] = value;
  return record;
}

// A missing or non-string field reads as an empty string.
std::string text_or_empty(const nlohmann::json& record, const std::string& name) {
  auto found = record.find(name);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::expected<void, ApiError> check_rule_and_link(nlohmann::json& changes) {
  if (changes.contains("rrule") && changes["rrule"].is_string()) {
    // The rule is replaced by the checked form that checked_repeat_rule returns.
    auto rule = checked_repeat_rule(changes["rrule"].get<std::string>());
    if (!rule) return std::unexpected(bad_request(rule.error()));
    changes["rrule"] = *rule;
  }
  if (changes.contains("deep_link") && changes["deep_link"].is_string()) {
    const std::string link = changes["deep_link"];
    // "//host" would leave the app; only its own paths are links.
    if (!link.starts_with("/") || link.starts_with("//")) {
      return std::unexpected(field_refused("deep_link", "必须是以 / 开头的应用内路径。",
                                           "must be a path of this app starting with /."));
    }
  }
  return {};
}

}  // namespace

std::expected<nlohmann::json, ApiError> stored_time(const std::string& field,
                                                    const nlohmann::json& value) {
  // A null passes through unchanged, so a time can be cleared.
  if (value.is_null()) return value;
  auto instant = parse_iso_time(value.get<std::string>());
  if (!instant) {
    return std::unexpected(field_refused(field, "不是有效的时间（ISO 8601，1970 至 2100 年）。",
                                         "is not a valid time (ISO 8601, years 1970 to 2100)."));
  }
  // Any accepted offset is rewritten as the machine's local offset.
  return iso_local(*instant);
}

std::expected<nlohmann::json, ApiError> reminder_changes(
    const std::optional<nlohmann::json>& before, nlohmann::json changes, Instant now) {
  if (changes.contains("trigger_at")) {
    auto time = stored_time("trigger_at", changes["trigger_at"]);
    if (!time) return std::unexpected(time.error());
    changes["trigger_at"] = *time;
  }
  if (auto checked = check_rule_and_link(changes); !checked)
    return std::unexpected(checked.error());

  // Empty when creating, so the reminder always counts as newly arming below.
  const std::string old_status = before ? text_or_empty(*before, "status") : "";
  nlohmann::json record = merged(before, changes);
  const bool repeating = record["trigger_type"] == "rrule";
  // Both checks read the merged record. Sending only trigger_type "rrule" is refused unless a rule
  // is already stored.
  if (repeating && !record["rrule"].is_string()) {
    return std::unexpected(field_refused("rrule", "不能为空：重复提醒需要重复规则。",
                                         "must not be empty: a repeating reminder needs a rule."));
  }
  if (!repeating && record["rrule"].is_string()) {
    return std::unexpected(field_refused("trigger_type", "必须是 rrule 才能使用重复规则。",
                                         "must be rrule when a repeat rule is given."));
  }
  // A plain flag and instant rather than an optional, which GCC 12 reports as maybe unset here.
  bool timed = false;
  Instant at{};
  // A trigger_at that does not parse leaves `timed` false, so a pending reminder is refused below.
  if (record["trigger_at"].is_string()) {
    if (auto parsed = parse_iso_time(record["trigger_at"].get<std::string>())) {
      timed = true;
      at = *parsed;
    }
  }
  // A time counts as changed only when the stored text differs from the normalized new text. Every
  // time counts as changed when creating.
  const bool time_changed = changes.contains("trigger_at") &&
                            (!before || (*before)["trigger_at"] != changes["trigger_at"]);
  // A fired reminder given a new time in the future is meant to remind again.
  if (before && old_status == "fired" && record["status"] == "fired" && time_changed && timed &&
      at > now) {
    // The status is written into `changes` too, so it is stored and not just checked.
    record["status"] = changes["status"] = "active";
  }
  const std::string status = record["status"];
  if (pending(status) && !timed) {
    return std::unexpected(
        field_refused("trigger_at", "不能为空：生效中或稍后的提醒需要时间。",
                      "must not be empty: an active or snoozed reminder needs a time."));
  }
  // The past check applies only when a reminder becomes pending: on creation, or from fired or
  // disabled. Editing an already pending reminder skips it. Here `at` is always set, because a
  // pending reminder without a time was refused above.
  const bool arming = pending(status) && (!before || !pending(old_status));
  // With the 60-second allowance, a time 30 seconds ago is accepted and one 90 seconds ago is
  // refused.
  if (arming && at < now - kPastAllowance) {
    return std::unexpected(field_refused("trigger_at", "已经过去，请选择将来的时间。",
                                         "is in the past; choose a time to come."));
  }
  const bool rule_changed = changes.contains("rrule") || changes.contains("trigger_type");
  // The anchor is recomputed only on creation or when the time, rule or type changes. It is the
  // local wall time of `at` for a timed repeating reminder and null otherwise.
  if (!before || time_changed || rule_changed) {
    changes["rrule_anchor"] = repeating && timed
                                  ? nlohmann::json(wall_time_text(local_wall_time(at)))
                                  : nlohmann::json(nullptr);
  }
  return changes;
}

}  // namespace quorvell::engine
