#pragma once

#include "api/collection.hpp"

namespace quorvell::engine {

// Timed reminders: one-off or repeating, made by hand or linked to a record of another section
// (`source_type`/`source_id`). Listed active and snoozed first by time, then the rest, latest
// first.
[[nodiscard]] Collection reminder_collection();

}  // namespace quorvell::engine
