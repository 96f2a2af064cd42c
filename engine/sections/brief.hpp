#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "registries/brief_contributors.hpp"
#include "storage/database.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine {

// Today's brief: `date`, the day's `evening_review_md` and `obsidian_note_id` (null before a
// review), and `morning_brief` with every counter and list the page reads, zero or empty until
// a registered contributor fills it.
[[nodiscard]] std::expected<nlohmann::json, std::string> today_brief(
    Database& db, const BriefContributors& contributors, const BriefDay& day);

// GET /api/v1/brief/today and POST /api/v1/brief/morning/refresh answer today's brief and
// publish nothing. POST /api/v1/brief/evening saves the day's review (a later one replaces it)
// and, when a vault is set, writes it into `<prefix>/Daily/<date>.md` between the review
// markers, keeping the rest of that note; it publishes "brief.updated" and answers the brief.
// A note that cannot be written answers 409 naming it, with the review kept.
void add_brief_routes(Router& router, Database& db, const BriefContributors& contributors,
                      VaultWriter& vault, PublishEvent publish);

}  // namespace quorvell::engine
