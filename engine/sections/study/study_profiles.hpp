#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/collection.hpp"
#include "api/live_event.hpp"
#include "sections/study/profile_rules.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine::study {

// Child profiles: one is active at a time.
[[nodiscard]] Collection study_profile_collection();

// Removes what belongs to a profile being deleted, inside the deletion's transaction.
using ProfileCleanup = std::function<std::expected<void, std::string>(const std::string& profile_id)>;

// The profile rules over the declared collection: checked names, grades, subjects and folders;
// exactly one active profile, switched in one transaction; a default profile made on first
// access; the last profile never deleted. Answers carry the effective folder.
class StudyProfiles {
 public:
  StudyProfiles(std::shared_ptr<CollectionStore> store, FolderContext folders, PublishEvent publish);

  [[nodiscard]] ApiResult list();
  [[nodiscard]] ApiResult create(const nlohmann::json& body);
  [[nodiscard]] ApiResult update(const std::string& id, const nlohmann::json& body);
  [[nodiscard]] ApiResult remove(const std::string& id);

  // The stored profile `id`, or the active one when `id` is empty (made first when there is
  // none); a 404 for an unknown id.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> resolve(const std::string& id);

  // The folder a stored profile's materials live in.
  [[nodiscard]] std::filesystem::path folder_of(const nlohmann::json& profile) const;
  [[nodiscard]] nlohmann::json answer(const nlohmann::json& profile) const;

  void on_remove(ProfileCleanup cleanup) { cleanups_.push_back(std::move(cleanup)); }

 private:
  [[nodiscard]] std::expected<std::vector<nlohmann::json>, ApiError> all_with_default();
  [[nodiscard]] std::expected<void, ApiError> make_only_active(const std::string& id);
  [[nodiscard]] std::expected<nlohmann::json, ApiError> checked(nlohmann::json merged) const;
  void ensure_subject_folders(const nlohmann::json& profile) const;
  void announce(const std::string& verb, const std::string& id) const;

  std::shared_ptr<CollectionStore> store_;
  FolderContext folders_;
  PublishEvent publish_;
  std::vector<ProfileCleanup> cleanups_;
};

}  // namespace quorvell::engine::study
