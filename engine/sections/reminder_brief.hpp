#pragma once

#include "registries/brief_contributors.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// The reminders' part of today's brief: `active_reminders` (active and snoozed), and the
// review's list of reminders fired today with their times.
[[nodiscard]] BriefContributor reminder_brief(Database& db);

}  // namespace quorvell::engine
