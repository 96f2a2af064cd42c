#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "api/live_event.hpp"
#include "core/record_id.hpp"
#include "sections/study/folder_walk.hpp"
#include "sections/study/material_parser.hpp"
#include "sections/study/study_profiles.hpp"
#include "storage/database.hpp"

namespace quorvell::engine::study {

// How many files one index of a folder takes at most.
inline constexpr std::size_t kMostIndexedFiles = 5000;

// The counts a fast index answers.
struct ScanCounts {
  int scanned = 0;
  int added = 0;
  int updated = 0;
  int removed = 0;
  long long pending_count = 0;
};

// The counts a batch of parses answers.
struct BatchCounts {
  int processed = 0;
  int succeeded = 0;
  int empty_scanned = 0;
  int failed = 0;
  long long remaining_pending = 0;
};

// The materials of each profile: an index of the files in its folder (rows keyed by path under
// the folder), their texts, and the parses that fill them. A file removed from the index stays
// out of later scans until it disappears from the folder.
class MaterialLibrary {
 public:
  MaterialLibrary(Database& db, RecordIdGenerator& ids, std::shared_ptr<StudyProfiles> profiles, Readers readers,
                  std::filesystem::path cache_root);

  // The profile's indexed materials, newest first, optionally of one subject and matching `query`.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> list(const nlohmann::json& profile, const std::string& subject,
                                                             const std::string& query) const;
  // One material with its text; 404 when unknown or removed from the index.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> get(const std::string& id) const;
  // The stored row (with `profile_id`) of a material in the index; 404 otherwise.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> row(const std::string& id) const;

  // Brings the index in step with the profile's folder without reading any text.
  [[nodiscard]] std::expected<ScanCounts, ApiError> scan(const nlohmann::json& profile);
  // Reads one material's text; a 503 when the document tool is busy.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> parse(const std::string& id);
  // Parses up to `limit` pending materials (of `subject` when set), or the given ones.
  [[nodiscard]] std::expected<BatchCounts, ApiError> parse_pending(const nlohmann::json& profile,
                                                                   const std::string& subject, int limit);
  [[nodiscard]] std::expected<BatchCounts, ApiError> parse_chosen(const nlohmann::json& profile,
                                                                  const std::vector<std::string>& ids);
  // Takes a material out of the index (and deletes its file when asked).
  [[nodiscard]] std::expected<void, ApiError> remove(const std::string& id, bool delete_file);
  // Indexes one file just written into the profile's folder; its row.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> index_file(const nlohmann::json& profile,
                                                                   const std::string& rel_path);

  // The materials a quiz is made from, with their texts: the given ids (404 for one that is not
  // the profile's), or, for none, the five newest parsed ones of `subject`.
  [[nodiscard]] std::expected<std::vector<nlohmann::json>, ApiError> quiz_sources(const nlohmann::json& profile,
                                                                                const std::vector<std::string>& ids,
                                                                                const std::string& subject) const;

  // The file a material row stands for, when it still lies inside its profile's folder.
  [[nodiscard]] std::expected<std::filesystem::path, ApiError> file_of(const nlohmann::json& row) const;
  // The folder for cached renderings of one material.
  [[nodiscard]] std::filesystem::path cache_of(const std::string& id) const { return cache_root_ / id; }

 private:
  [[nodiscard]] std::expected<void, ApiError> store_parse(const std::string& id, const ParsedText& parsed);
  [[nodiscard]] std::expected<long long, ApiError> pending_count(const std::string& profile_id,
                                                                 const std::string& subject) const;
  [[nodiscard]] std::expected<void, std::string> forget_text(const std::string& id);
  // A new pending row for a file found in the folder; its id.
  [[nodiscard]] std::expected<std::string, std::string> insert_found(const std::string& profile_id, const FoundFile& file,
                                                                     const std::string& now);

  Database& db_;
  RecordIdGenerator& ids_;
  std::shared_ptr<StudyProfiles> profiles_;
  Readers readers_;
  std::filesystem::path cache_root_;
};

// The material as the page reads it, from its stored row.
[[nodiscard]] nlohmann::json material_answer(const nlohmann::json& row);

}  // namespace quorvell::engine::study
