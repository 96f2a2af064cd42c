#include "reminders/reminder_collection.hpp"

namespace quorvell::engine {

Collection reminder_collection() {
  Collection reminders;
  reminders.route = "reminders";
  reminders.table = "reminders";
  reminders.event_area = "reminder";
  reminders.not_found = {"未找到该提醒。", "Reminder not found."};
  reminders.fields = {
      {.name = "title", .required = true, .nullable = false, .trim = true},
      {.name = "body", .max_length = 2000, .trim = true},
      {.name = "trigger_type",
       .nullable = false,
       .default_value = "once",
       .choices = {"once", "rrule"}},
      {.name = "trigger_at", .max_length = 64, .trim = true},
      {.name = "rrule", .max_length = 500, .trim = true},
      {.name = "severity",
       .nullable = false,
       .default_value = "normal",
       .choices = {"normal", "critical", "silent"}},
      {.name = "status",
       .nullable = false,
       .default_value = "active",
       .choices = {"active", "fired", "snoozed", "disabled"}},
      {.name = "deep_link", .max_length = 500, .trim = true},
      {.name = "last_fired_at", .access = FieldAccess::engine_only},
      {.name = "fire_count",
       .type = FieldType::integer,
       .nullable = false,
       .default_value = 0,
       .access = FieldAccess::engine_only},
      {.name = "source_type", .max_length = 64, .access = FieldAccess::engine_only},
      {.name = "source_id", .max_length = 64, .access = FieldAccess::engine_only},
      // The wall-clock time a repeating reminder's rule counts from, so COUNT and UNTIL hold
      // while `trigger_at` moves on.
      {.name = "rrule_anchor", .access = FieldAccess::engine_only},
  };
  // Writes go through the reminder service, which applies the reminder rules.
  reminders.operations = {.create = false, .update = false, .remove = false};
  // Sort keys may be SQL expressions over the fields: the order depends on the status.
  reminders.order = {
      {"CASE WHEN status IN ('active', 'snoozed') THEN 0 ELSE 1 END", false},
      {"CASE WHEN status IN ('active', 'snoozed') THEN unixepoch(trigger_at) END", false},
      {"COALESCE(unixepoch(last_fired_at), unixepoch(trigger_at), unixepoch(created_at))", true},
  };
  // Today's brief counts the active and snoozed ones.
  reminders.indexes = {{.name = "by_status", .columns = "status"}};
  return reminders;
}

}  // namespace quorvell::engine
