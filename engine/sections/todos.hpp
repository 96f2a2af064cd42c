#pragma once

#include "api/collection.hpp"
#include "api/router.hpp"
#include "registries/brief_contributors.hpp"
#include "registries/inbox_converters.hpp"
#include "reminders/reminder_service.hpp"

namespace quorvell::engine {

// The to-do order among to-dos of one status, as SQL: by priority, due time (none last),
// newest.
inline constexpr const char* kTodoOrderWithinStatus =
    "priority, due_at IS NULL, unixepoch(due_at), created_at DESC, id DESC";

// To-dos: open first, then in kTodoOrderWithinStatus.
[[nodiscard]] Collection todo_collection();

// POST /api/v1/todos (201), PATCH and DELETE (204) /api/v1/todos/{id}: the to-do rules, with
// the to-do's own reminder changed in the same transaction. Registers the to-dos as the owner
// of "todo" reminders (editing or deleting one on the reminders page moves `remind_at`), as the
// inbox's "todo" target (title from the summary or the first line, the text as description,
// the suggested priority) and as a part of today's brief.
void add_todo_routes(Router& router, std::shared_ptr<CollectionStore> todos,
                     ReminderService& reminders, InboxConverters& converters,
                     BriefContributors& brief);

}  // namespace quorvell::engine
