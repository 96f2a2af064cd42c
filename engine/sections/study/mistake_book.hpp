#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "api/api_types.hpp"
#include "api/router.hpp"
#include "reminders/reminder_service.hpp"
#include "sections/study/study_profiles.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine::study {

// The reminders' `source_type` of a mistake's review.
inline constexpr const char* kMistakeReminderSource = "study_mistake";

// The mistake notebook's writes: new mistakes start "unmastered" with their first review
// tomorrow evening, reviews move them along the schedule, and each may own one reminder of
// the review ("study_mistake"), kept in the same transaction.
class MistakeBook {
 public:
  MistakeBook(std::shared_ptr<CollectionStore> mistakes, std::shared_ptr<StudyProfiles> profiles, ReminderService& reminders);

  [[nodiscard]] ApiResult create(const nlohmann::json& body);
  [[nodiscard]] ApiResult review(const std::string& id, const nlohmann::json& body);
  [[nodiscard]] ApiResult remove(const std::string& id);

  // Writes a new mistake of `profile_id` from checked `values` inside the caller's transaction;
  // the record and the events to publish after the commit.
  struct Written {
    nlohmann::json record;
    std::vector<PendingEvent> events;
  };
  [[nodiscard]] std::expected<Written, ApiError> insert(nlohmann::json values, bool create_reminder);

  [[nodiscard]] CollectionStore& store() { return *mistakes_; }

 private:
  [[nodiscard]] std::expected<std::optional<PendingEvent>, ApiError> keep_reminder(const nlohmann::json& mistake, bool wanted);

  std::shared_ptr<CollectionStore> mistakes_;
  std::shared_ptr<StudyProfiles> profiles_;
  ReminderService& reminders_;
};

// POST /api/v1/study/mistakes (201), POST /api/v1/study/mistakes/{id}/review and DELETE (204).
void add_mistake_routes(Router& router, const std::shared_ptr<MistakeBook>& book);

}  // namespace quorvell::engine::study
