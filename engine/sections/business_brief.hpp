#pragma once

#include "registries/brief_contributors.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// Today's `due_followups` (contacts whose follow-up date is today or earlier, the oldest first)
// and `active_projects` (stages "validating" and "active"), with their counts.
[[nodiscard]] BriefContributor business_brief(Database& db);

}  // namespace quorvell::engine
