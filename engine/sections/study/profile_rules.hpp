#pragma once

#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "api/api_types.hpp"

namespace quorvell::engine::study {

// What a profile's folder setting resolves against: the engine's default folder and the
// user's home folder for "~/".
struct FolderContext {
  std::filesystem::path default_folder;
  std::filesystem::path user_home;
};

// A 400 naming `field`, worded as the collection layer words its field errors.
[[nodiscard]] ApiError study_field_error(const std::string& field, const std::string& zh, const std::string& en);

// The subjects list as stored: each trimmed, 1 to 12 distinct names of 1 to 20 characters
// without "/", "\" or a leading dot. A 400 naming `subjects` otherwise.
[[nodiscard]] std::expected<nlohmann::json, ApiError> checked_subjects(const nlohmann::json& subjects);

// The stored form of a `materials_dir` setting: null for the default folder (null or blank),
// else the absolute path ("~/" expanded) of an existing folder the engine may read and write.
[[nodiscard]] std::expected<nlohmann::json, ApiError> checked_folder(const nlohmann::json& setting,
                                                                     const FolderContext& context);

// A 400 naming `grade` unless it is one of the grades of `stage`.
[[nodiscard]] std::expected<void, ApiError> check_grade(const std::string& stage, const std::string& grade);

// The folder a profile's materials live in.
[[nodiscard]] std::filesystem::path effective_folder(const nlohmann::json& profile, const FolderContext& context);

// The profile as answered: its effective folder as `materials_dir`, and `is_custom_dir`.
[[nodiscard]] nlohmann::json profile_answer(nlohmann::json profile, const FolderContext& context);

}  // namespace quorvell::engine::study
