#pragma once

#include "api/router.hpp"
#include "reminders/reminder_service.hpp"

namespace quorvell::engine {

// POST /api/v1/reminders (201), PATCH and DELETE (204) /api/v1/reminders/{id}, through the
// reminder service's rules; listing and reading are the collection's own routes.
void add_reminder_routes(Router& router, ReminderService& reminders);

}  // namespace quorvell::engine
