#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "core/local_time.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// The notices owed to the first live socket that opens after reminders fired that no socket
// and no push service received: one "notification.dispatch" event per firing ("错过的提醒：
// {title}" with the time it was due), or a single one counting them when there are more than
// three, in the language `accept_language` prefers. The firings are marked delivered in the
// same transaction, so no later socket gets them again. Silent reminders are never missed.
[[nodiscard]] std::vector<nlohmann::json> claim_missed_reminders(Database& db,
                                                                 std::string_view accept_language,
                                                                 Instant now);

}  // namespace quorvell::engine
