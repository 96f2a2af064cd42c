/*
 * Registers the study section's HTTP routes on a router, after making sure the study tables exist.
 * One shared StudyProfiles object is built first and handed to the material library, the mistake
 * book and the quiz book, so every route resolves profiles through the same instance. Removing a
 * profile runs a hook that deletes the profile's mistakes, materials, extracted texts and quizzes
 * and unlinks their review reminders. The overview route adds the resolved profile's answer to
 * study_overview's figures.
 */
#include "sections/study/study_routes.hpp"

#include <thread>

#include "sections/study/material_routes.hpp"
#include "sections/study/mistake_book.hpp"
#include "sections/study/quiz_book.hpp"
#include "sections/study/study_overview.hpp"
#include "sections/study/study_profiles.hpp"
#include "sections/study/study_schema.hpp"

namespace quorvell::engine::study {

namespace {

using boost::beast::http::verb;
namespace fs = std::filesystem;

// The default materials folder always sits under the engine home. The user home is $HOME when it
// is set and non-empty, and otherwise the engine home again.
FolderContext folder_context(const StudyContext& context) {
  const auto home = context.environment("HOME");
  return {.default_folder = context.engine_home / "study_materials",
          .user_home = home && !home->empty() ? fs::path(*home) : context.engine_home};
}

DocumentToolSettings tool_settings(const EnvironmentLookup& environment) {
  std::error_code ec;
  const auto configured = environment("QUORVELL_DOCUMENT_TOOL");
  // With no QUORVELL_DOCUMENT_TOOL, or an empty one, the tool is quorvell-ocr beside the running
  // executable. If /proc/self/exe cannot be read, ec is set and the link path is empty, so the
  // program becomes the bare relative name quorvell-ocr.
  const fs::path program = configured && !configured->empty()
                               ? fs::path(*configured)
                               : fs::read_symlink("/proc/self/exe", ec).parent_path() / "quorvell-ocr";
  // hardware_concurrency may report 0, so at least one slot is always kept.
  unsigned slots = std::max(1u, std::thread::hardware_concurrency());
  if (const auto setting = environment("QUORVELL_DOCUMENT_TOOL_SLOTS"); setting) {
    // atoi yields 0 for text that is not a number, so any setting ends in 1 to 16. For example,
    // "64" gives 16, "abc" or an empty value gives 1, and "4" gives 4.
    slots = static_cast<unsigned>(std::clamp(std::atoi(setting->c_str()), 1, 16));
  }
  return {.program = program, .slots = slots};
}

// Each handler captures the shared profiles object. POST and PATCH bodies must parse as JSON
// objects before StudyProfiles sees them, and {id} comes from the route pattern.
void add_profile_routes(Router& router, const std::shared_ptr<StudyProfiles>& profiles) {
  router.add(verb::get, "/api/v1/study/profiles", [profiles](const ApiRequest&) { return profiles->list(); });
  router.add(verb::post, "/api/v1/study/profiles", [profiles](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    return profiles->create(*body);
  });
  router.add(verb::patch, "/api/v1/study/profiles/{id}", [profiles](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    return profiles->update(request.params.at("id"), *body);
  });
  router.add(verb::delete_, "/api/v1/study/profiles/{id}",
             [profiles](const ApiRequest& request) { return profiles->remove(request.params.at("id")); });
}

}  // namespace

std::expected<void, std::string> add_study_routes(Router& router, const StudyContext& context) {
  // The tables must exist before any store below touches them; a failure stops registration, with
  // the reason prefixed.
  if (auto made = ensure_study_tables(context.db); !made) return std::unexpected("preparing the study tables: " + made.error());
  auto profiles = std::make_shared<StudyProfiles>(context.profiles, folder_context(context), context.publish);
  // A profile's records go with it, and so do the review reminders they own.
  profiles->on_remove([&db = context.db, mistakes = context.mistakes,
                       &reminders = context.reminders](const std::string& id) -> std::expected<void, std::string> {
    // A linked reminder is cleared by passing nullopt as its new value. Only the English text of a
    // reminder error is kept, since this hook reports plain strings.
    auto forget_reminder = [&](const char* source, const std::string& owner) -> std::expected<void, std::string> {
      auto forgotten = reminders.set_linked(source, owner, std::nullopt);
      if (!forgotten) return std::unexpected(forgotten.error().message.en);
      return {};
    };
    // Mistakes are removed one by one through the mistake store, each followed by its reminder, so
    // a failure stops the hook at that record and returns its error.
    auto owned = mistakes->list({{"profile_id", id}});
    if (!owned) return std::unexpected(owned.error());
    for (const auto& mistake : *owned) {
      if (auto removed = mistakes->remove(mistake["id"]); !removed) return std::unexpected(removed.error());
      if (auto forgotten = forget_reminder(kMistakeReminderSource, mistake["id"]); !forgotten) return forgotten;
    }
    // Quiz ids are read before the quizzes are deleted below, because their reminders are keyed by
    // those ids.
    auto quizzes = db.query("SELECT id FROM study_quizzes WHERE profile_id = ?", {id});
    if (!quizzes) return std::unexpected(quizzes.error());
    for (const auto& quiz : *quizzes) {
      if (auto forgotten = forget_reminder(kQuizReminderSource, quiz["id"]); !forgotten) return forgotten;
    }
    // Texts are deleted first because their subquery finds material ids through study_materials,
    // which the next statement empties for this profile.
    for (const char* sql : {"DELETE FROM study_material_texts WHERE material_id IN (SELECT id FROM study_materials WHERE profile_id = ?)",
                            "DELETE FROM study_materials WHERE profile_id = ?", "DELETE FROM study_quizzes WHERE profile_id = ?"}) {
      if (auto deleted = db.execute(sql, {id}); !deleted) return std::unexpected(deleted.error());
    }
    return {};
  });
  add_profile_routes(router, profiles);
  // The library reads documents with the document tool and with antiword at a fixed path. It uses
  // a scratch folder under the engine home and a cache under study/cache.
  auto library = std::make_shared<MaterialLibrary>(
      context.db, context.ids, profiles,
      Readers{.tool = std::make_shared<DocumentTool>(tool_settings(context.environment)),
              .antiword = "/usr/bin/antiword",
              .scratch = context.engine_home / "tmp"},
      context.engine_home / "study" / "cache");
  add_material_routes(router, library, profiles, context.publish);
  // The mistake book is made before the quiz book, which receives it together with the library.
  auto mistakes = std::make_shared<MistakeBook>(context.mistakes, profiles, context.reminders);
  add_mistake_routes(router, mistakes);
  add_quiz_routes(router, std::make_shared<QuizBook>(context.db, context.ids, profiles, library, mistakes, context.reminders,
                                                     context.publish));
  router.add(verb::get, "/api/v1/study/overview", [profiles, &db = context.db](const ApiRequest& request) -> ApiResult {
    // A missing profile_id is passed as an empty string and left to resolve.
    auto profile = profiles->resolve(request.query_or("profile_id", ""));
    if (!profile) return std::unexpected(profile.error());
    // The overview is computed for the current instant. Its active_profile key is then filled with
    // the profile's answer form before the 200 reply.
    auto overview = study_overview(db, *profile, now_instant());
    if (!overview) return std::unexpected(overview.error());
    (*overview)["active_profile"] = profiles->answer(*profile);
    return Reply{200, std::move(*overview)};
  });
  return {};
}

}  // namespace quorvell::engine::study
