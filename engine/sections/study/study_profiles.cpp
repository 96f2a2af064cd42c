/*
 * Declares the study profile collection with every generic operation closed. StudyProfiles applies
 * the profile rules over a CollectionStore instead. Each write validates the body, runs checked()
 * on grade, subjects and folder, and writes inside one Transaction, with make_only_active in the
 * same transaction keeping one profile active. Subject folders and a "study.<verb>" event follow
 * only after the commit. all_with_default inserts a default profile when none exist, so list and
 * resolve without an id never see an empty store.
 */
#include "sections/study/study_profiles.hpp"

#include <algorithm>

#include "sections/study/grade_labels.hpp"

namespace quorvell::engine::study {

namespace {

namespace fs = std::filesystem;

// Active, and with a null folder so the engine's default folder and its subject folders are used.
nlohmann::json default_profile() {
  return {{"name", "小朋友"}, {"stage", "primary"}, {"grade", "小学五年级"}, {"subjects", default_subjects()},
          {"materials_dir", nullptr}, {"is_active", true}};
}

}  // namespace

Collection study_profile_collection() {
  Collection profiles;
  profiles.route = "study/profiles";
  profiles.table = "study_profiles";
  profiles.event_area = "study";
  profiles.not_found = {"未找到该学习档案。", "Study profile not found."};
  profiles.fields = {
      {.name = "name", .required = true, .nullable = false, .max_length = 40, .trim = true},
      {.name = "stage", .nullable = false, .default_value = "primary", .choices = stages()},
      {.name = "grade", .nullable = false, .default_value = "小学五年级", .max_length = 40, .trim = true},
      {.name = "subjects", .type = FieldType::json, .nullable = false, .default_value = default_subjects()},
      {.name = "materials_dir", .max_length = 4096},
      {.name = "is_active", .type = FieldType::boolean, .nullable = false, .default_value = false},
  };
  profiles.order = {{"created_at", false}};
  // Every write goes through the profile rules below.
  profiles.operations = {.list = false, .create = false, .read = false, .update = false, .remove = false};
  return profiles;
}

StudyProfiles::StudyProfiles(std::shared_ptr<CollectionStore> store, FolderContext folders, PublishEvent publish)
    : store_(std::move(store)), folders_(std::move(folders)), publish_(std::move(publish)) {}

fs::path StudyProfiles::folder_of(const nlohmann::json& profile) const { return effective_folder(profile, folders_); }

nlohmann::json StudyProfiles::answer(const nlohmann::json& profile) const { return profile_answer(profile, folders_); }

ApiResult StudyProfiles::list() {
  auto profiles = all_with_default();
  if (!profiles) return std::unexpected(profiles.error());
  nlohmann::json answered = nlohmann::json::array();
  for (const auto& profile : *profiles) answered.push_back(answer(profile));
  return Reply{200, std::move(answered)};
}

ApiResult StudyProfiles::create(const nlohmann::json& body) {
  auto values = validate_new_record(store_->collection().fields, body);
  if (!values) return std::unexpected(values.error());
  // Validation checks each field alone; checked() then checks grade against stage and replaces
  // subjects and folder with their checked forms.
  auto record = checked(std::move(*values));
  if (!record) return std::unexpected(record.error());
  const bool active = (*record)["is_active"].get<bool>();
  nlohmann::json created;
  {
    Transaction transaction(store_->database());
    if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
    auto inserted = store_->insert(*record);
    if (!inserted) return std::unexpected(internal_error(inserted.error()));
    created = std::move(*inserted);
    if (active) {
      // Runs inside the same transaction, and a failure returns before commit().
      if (auto switched = make_only_active(created["id"]); !switched) return std::unexpected(switched.error());
    }
    if (auto committed = transaction.commit(); !committed) return std::unexpected(internal_error(committed.error()));
  }
  // Folders and the event come only after the commit, so a failed write makes neither.
  ensure_subject_folders(created);
  announce("created", created["id"]);
  return Reply{201, answer(created)};
}

ApiResult StudyProfiles::update(const std::string& id, const nlohmann::json& body) {
  auto changes = validate_changes(store_->collection().fields, body);
  if (!changes) return std::unexpected(changes.error());
  // Only switching to a profile is a change; no profile is ever switched off by itself.
  if (changes->contains("is_active") && !(*changes)["is_active"].get<bool>()) changes->erase("is_active");
  nlohmann::json updated;
  {
    Transaction transaction(store_->database());
    if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
    auto stored = store_->get(id);
    if (!stored) return std::unexpected(internal_error(stored.error()));
    if (!*stored) return std::unexpected(not_found(store_->collection().not_found));
    nlohmann::json merged = **stored;
    merged.update(*changes);
    // A stage change with no grade takes the first grade of the new stage, so check_grade still
    // passes.
    if (changes->contains("stage") && !changes->contains("grade")) merged["grade"] = grades_of(merged["stage"]).front();
    auto record = checked(std::move(merged));
    if (!record) return std::unexpected(record.error());
    nlohmann::json written = nlohmann::json::object();
    // Only declared fields are written, so columns such as id and created_at in the merged record
    // are not rewritten.
    for (const auto& field : store_->collection().fields) written[field.name] = (*record)[field.name];
    auto saved = store_->update(id, written);
    if (!saved) return std::unexpected(internal_error(saved.error()));
    updated = std::move(**saved);
    if (changes->contains("is_active")) {
      // The row already has is_active true; this turns every other profile off.
      if (auto switched = make_only_active(id); !switched) return std::unexpected(switched.error());
    }
    if (auto committed = transaction.commit(); !committed) return std::unexpected(internal_error(committed.error()));
  }
  ensure_subject_folders(updated);
  announce("updated", id);
  return Reply{200, answer(updated)};
}

ApiResult StudyProfiles::remove(const std::string& id) {
  {
    Transaction transaction(store_->database());
    if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
    auto stored = store_->get(id);
    if (!stored) return std::unexpected(internal_error(stored.error()));
    if (!*stored) return std::unexpected(not_found(store_->collection().not_found));
    // Listed before the removal, so the list still includes this profile.
    auto profiles = store_->list({});
    if (!profiles) return std::unexpected(internal_error(profiles.error()));
    if (profiles->size() <= 1) {
      return std::unexpected(bad_request({"至少要保留一个学习档案。", "The last study profile cannot be deleted."}));
    }
    // The cleanups run in this transaction before the row goes, and the first failure aborts the
    // deletion.
    for (const auto& cleanup : cleanups_) {
      if (auto cleaned = cleanup(id); !cleaned) return std::unexpected(internal_error(cleaned.error()));
    }
    auto removed = store_->remove(id);
    if (!removed) return std::unexpected(internal_error(removed.error()));
    if ((**stored)["is_active"].get<bool>()) {
      // The list holds at least two profiles, so a profile other than `id` is always found.
      const auto next = std::ranges::find_if(*profiles, [&](const nlohmann::json& p) { return p["id"] != id; });
      if (auto switched = make_only_active((*next)["id"]); !switched) return std::unexpected(switched.error());
    }
    if (auto committed = transaction.commit(); !committed) return std::unexpected(internal_error(committed.error()));
  }
  announce("deleted", id);
  return Reply{204, nullptr};
}

std::expected<nlohmann::json, ApiError> StudyProfiles::resolve(const std::string& id) {
  // An explicit id never creates the default profile: an unknown id is a 404.
  if (!id.empty()) {
    auto stored = store_->get(id);
    if (!stored) return std::unexpected(internal_error(stored.error()));
    if (!*stored) return std::unexpected(not_found(store_->collection().not_found));
    return std::move(**stored);
  }
  auto profiles = all_with_default();
  if (!profiles) return std::unexpected(profiles.error());
  const auto active = std::ranges::find_if(*profiles, [](const nlohmann::json& p) { return p["is_active"] == true; });
  // With no active profile, the first listed one is used.
  return active == profiles->end() ? profiles->front() : *active;
}

std::expected<std::vector<nlohmann::json>, ApiError> StudyProfiles::all_with_default() {
  nlohmann::json made;
  {
    // The check and the insert share one transaction, so two first requests make one profile.
    Transaction transaction(store_->database());
    if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
    auto profiles = store_->list({});
    if (!profiles) return std::unexpected(internal_error(profiles.error()));
    // When profiles exist, this returns without committing, because nothing was written.
    if (!profiles->empty()) return std::move(*profiles);
    auto inserted = store_->insert(default_profile());
    if (!inserted) return std::unexpected(internal_error(inserted.error()));
    if (auto committed = transaction.commit(); !committed) return std::unexpected(internal_error(committed.error()));
    made = std::move(*inserted);
  }
  ensure_subject_folders(made);
  announce("created", made["id"]);
  return std::vector<nlohmann::json>{made};
}

// Callers run this inside their transaction. Only profiles whose flag differs are written: with A
// active and B the target, A becomes false, B becomes true and C is untouched.
std::expected<void, ApiError> StudyProfiles::make_only_active(const std::string& id) {
  auto profiles = store_->list({});
  if (!profiles) return std::unexpected(internal_error(profiles.error()));
  for (const auto& profile : *profiles) {
    const bool should = profile["id"] == id;
    if (profile["is_active"] == should) continue;
    auto changed = store_->update(profile["id"], {{"is_active", should}});
    if (!changed) return std::unexpected(internal_error(changed.error()));
  }
  return {};
}

std::expected<nlohmann::json, ApiError> StudyProfiles::checked(nlohmann::json merged) const {
  // Checks run in order — grade, subjects, folder — and the first failure is returned.
  if (auto grade = check_grade(merged["stage"], merged["grade"]); !grade) return std::unexpected(grade.error());
  auto subjects = checked_subjects(merged["subjects"]);
  if (!subjects) return std::unexpected(subjects.error());
  merged["subjects"] = std::move(*subjects);
  auto folder = checked_folder(merged["materials_dir"], folders_);
  if (!folder) return std::unexpected(folder.error());
  merged["materials_dir"] = std::move(*folder);
  return merged;
}

void StudyProfiles::ensure_subject_folders(const nlohmann::json& profile) const {
  // Only the engine's own folder gets subject folders unasked; a user's folder is left as it is.
  if (profile["materials_dir"].is_string()) return;
  for (const auto& subject : profile["subjects"]) {
    std::error_code ec;
    // Errors land in `ec` and are ignored, so a folder that cannot be made never fails the
    // request.
    fs::create_directories(folders_.default_folder / subject.get<std::string>(), ec);
  }
}

void StudyProfiles::announce(const std::string& verb, const std::string& id) const {
  // The event name is, for example, "study.created", and its payload carries the id and the kind
  // "profile".
  publish_("study." + verb, {{"id", id}, {"kind", "profile"}});
}

}  // namespace quorvell::engine::study
