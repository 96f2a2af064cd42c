#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "core/config.hpp"
#include "core/record_id.hpp"
#include "reminders/reminder_service.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine::study {

// What the study section is built from.
struct StudyContext {
  Database& db;
  RecordIdGenerator& ids;
  std::filesystem::path engine_home;
  EnvironmentLookup environment;
  PublishEvent publish;
  // The declared collections' stores (study_profile_collection, study_mistake_collection).
  std::shared_ptr<CollectionStore> profiles;
  std::shared_ptr<CollectionStore> mistakes;
  // Review reminders of mistakes.
  ReminderService& reminders;
};

// The study section's routes under /api/v1/study: profiles, the overview, the materials and
// the mistake notebook.
// The document tool is QUORVELL_DOCUMENT_TOOL, else quorvell-ocr beside the engine's program;
// QUORVELL_DOCUMENT_TOOL_SLOTS runs that many at once (one per processor by default).
[[nodiscard]] std::expected<void, std::string> add_study_routes(Router& router, const StudyContext& context);

}  // namespace quorvell::engine::study
