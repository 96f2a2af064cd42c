#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "registries/brief_contributors.hpp"
#include "storage/database.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine {

// The marker lines around the review in the daily note; the user's text outside stays as it is.
inline constexpr std::string_view kEveningReviewMarker = "<!-- quorvell:evening-review -->";

// What became of a review: `stored` once it is saved for the day (also when its note then
// failed); `outcome` a 400 naming a bad answer or a 409 naming the note that could not be
// written.
struct SavedReview {
  bool stored = false;
  std::expected<void, ApiError> outcome;
};

// Saves the day's review from the page's answers (`biggest_win` and `tomorrow_top_priority`
// required, `key_lesson_or_blocker`, `extra_notes`, `write_to_obsidian`) with the day's lines
// from every contributor, as Markdown in the request's language, replacing an earlier one of
// the same day; then, when asked and a vault is set, writes it into `<prefix>/Daily/<date>.md`.
[[nodiscard]] SavedReview save_evening_review(Database& db, const BriefContributors& contributors,
                                              VaultWriter& vault, const BriefDay& day,
                                              const nlohmann::json& answers, bool english);

// The review's Markdown: the answers, then each contributor's section.
[[nodiscard]] std::string review_markdown(const std::string& date, const nlohmann::json& answers,
                                          const std::vector<ReviewSection>& sections, bool english);

}  // namespace quorvell::engine
