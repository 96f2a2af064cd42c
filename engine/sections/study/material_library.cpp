/*
 * Keeps a per-profile index of material files in the database, with each file's extracted text and
 * a short summary. scan brings the rows in step with a walk of the profile's folder without
 * reading any file, leaving new or changed rows pending. parse, parse_pending and parse_chosen
 * read files through parse_material and write the results with store_parse. Lookups go through
 * row, which hides excluded rows, so get, parse, remove and quiz_sources answer 404 for them. Row
 * changes and text deletions share a transaction, and cache folders and files on disk are removed
 * only after the commit.
 */
#include "sections/study/material_library.hpp"

#include <algorithm>
#include <map>

#include "core/clock.hpp"
#include "core/utf8.hpp"
#include "sections/study/folder_walk.hpp"

namespace quorvell::engine::study {

namespace {

namespace fs = std::filesystem;

// Lines are gathered until the summary reaches this many characters, and utf8_prefix then cuts it
// to this length.
constexpr std::size_t kSummaryLength = 120;

const Localized kNotFound{"未找到该资料。", "Study material not found."};

ApiError storage_error(const std::string& cause) { return internal_error(cause); }

// The first characters of the text, page markers left out and blanks folded.
std::string summary_of(const std::string& text) {
  std::string folded;
  std::size_t start = 0;
  // The limit is counted in characters, as character_count counts them, not in bytes.
  while (start < text.size() && character_count(folded) < kSummaryLength) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = trim_blanks(text.substr(start, end - start));
    start = end + 1;
    // Blank lines and page markers such as "[第3页]" are skipped, and the rest are joined with
    // single spaces, so "  A \n\n B" folds to "A B".
    if (line.empty() || (line.starts_with("[第") && line.ends_with("页]"))) continue;
    if (!folded.empty()) folded += ' ';
    folded += line;
  }
  return utf8_prefix(folded, kSummaryLength);
}

std::string lower_extension(const std::string& rel_path) {
  std::string extension = fs::path(rel_path).extension().string();
  // Lower-cased so ".PDF" and ".pdf" are stored alike, in the same form kind_of_extension compares
  // against.
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The file name without its last extension: "Math/Set 1.pdf" gives "Set 1".
std::string title_of(const std::string& rel_path) { return fs::path(rel_path).stem().string(); }

bool inside(const fs::path& path, const fs::path& root) {
  // True when every component of root begins path, compared component by component.
  const auto [end, _] = std::ranges::mismatch(root, path);
  return end == root.end();
}

}  // namespace

// Returns the row without its internal columns. Topics are stored as JSON text and parsed back,
// and text that fails to parse (a discarded value, since exceptions are off) becomes an empty
// array.
nlohmann::json material_answer(const nlohmann::json& row) {
  nlohmann::json material = row;
  material.erase("excluded");
  material.erase("file_mtime");
  material["topics"] = nlohmann::json::parse(row.value("topics", "[]"), nullptr, false);
  if (material["topics"].is_discarded()) material["topics"] = nlohmann::json::array();
  return material;
}

MaterialLibrary::MaterialLibrary(Database& db, RecordIdGenerator& ids, std::shared_ptr<StudyProfiles> profiles, Readers readers,
                                 fs::path cache_root)
    : db_(db), ids_(ids), profiles_(std::move(profiles)), readers_(std::move(readers)), cache_root_(std::move(cache_root)) {}

std::expected<nlohmann::json, ApiError> MaterialLibrary::list(const nlohmann::json& profile, const std::string& subject,
                                                              const std::string& query) const {
  // Excluded rows are kept in the table but never listed.
  std::string sql = "SELECT * FROM study_materials WHERE profile_id = ? AND excluded = 0";
  Params params{profile["id"]};
  // Both an empty subject and "all" mean every subject.
  if (!subject.empty() && subject != "all") {
    sql += " AND subject = ?";
    params.emplace_back(subject);
  }
  const std::string needle = trim_blanks(query);
  if (!needle.empty()) {
    // A case-folded substring match against title, path, topics text and summary; a missing
    // summary counts as empty.
    sql += " AND (instr(lower(title), lower(?)) > 0 OR instr(lower(rel_path), lower(?)) > 0 OR instr(lower(topics), lower(?)) > 0"
           " OR instr(lower(coalesce(summary, '')), lower(?)) > 0)";
    // One copy of the needle for each of the four placeholders above.
    params.insert(params.end(), 4, needle);
  }
  // id breaks ties between rows created at the same moment, so the order is stable.
  auto rows = db_.query(sql + " ORDER BY created_at DESC, id DESC", params);
  if (!rows) return std::unexpected(storage_error(rows.error()));
  nlohmann::json materials = nlohmann::json::array();
  for (const auto& row : *rows) materials.push_back(material_answer(row));
  return materials;
}

std::expected<nlohmann::json, ApiError> MaterialLibrary::row(const std::string& id) const {
  // This excluded filter makes every caller of row treat a removed material as not found.
  auto rows = db_.query("SELECT * FROM study_materials WHERE id = ? AND excluded = 0", {id});
  if (!rows) return std::unexpected(storage_error(rows.error()));
  if (rows->empty()) return std::unexpected(not_found(kNotFound));
  return rows->front();
}

std::expected<nlohmann::json, ApiError> MaterialLibrary::get(const std::string& id) const {
  auto found = row(id);
  if (!found) return std::unexpected(found.error());
  auto text = db_.query("SELECT text FROM study_material_texts WHERE material_id = ?", {id});
  if (!text) return std::unexpected(storage_error(text.error()));
  nlohmann::json material = material_answer(*found);
  // A material never parsed, or parsed to empty text, has no text row and answers an empty string.
  material["extracted_text"] = text->empty() ? "" : text->front()["text"];
  return material;
}

std::expected<std::vector<nlohmann::json>, ApiError> MaterialLibrary::quiz_sources(const nlohmann::json& profile,
                                                                                 const std::vector<std::string>& ids,
                                                                                 const std::string& subject) const {
  constexpr int kNewestUsed = 5;
  std::vector<nlohmann::json> chosen;
  // With no ids, the five newest materials of the subject that parsed ok are used. Given ids are
  // used as passed, whatever their parse status.
  if (ids.empty()) {
    auto rows = db_.query("SELECT id FROM study_materials WHERE profile_id = ? AND subject = ? AND excluded = 0 AND "
                          "parse_status = 'ok' ORDER BY created_at DESC, id DESC LIMIT ?",
                          {profile["id"], subject, kNewestUsed});
    if (!rows) return std::unexpected(storage_error(rows.error()));
    for (const auto& row : *rows) chosen.push_back(row["id"]);
  } else {
    chosen.assign(ids.begin(), ids.end());
  }
  std::vector<nlohmann::json> sources;
  for (const auto& id : chosen) {
    auto material = get(id);
    if (!material) return std::unexpected(material.error());
    // Checked per id, so a foreign id gets the same 404 as an unknown one, and either fails the
    // whole request with no partial list.
    auto owner = row(id);
    if (!owner) return std::unexpected(owner.error());
    if ((*owner)["profile_id"] != profile["id"]) return std::unexpected(not_found(kNotFound));
    sources.push_back(std::move(*material));
  }
  return sources;
}

std::expected<fs::path, ApiError> MaterialLibrary::file_of(const nlohmann::json& row) const {
  auto profile = profiles_->resolve(row["profile_id"]);
  if (!profile) return std::unexpected(profile.error());
  std::error_code ec;
  // The folder and the joined path are both resolved through links and "..", so the inside test
  // sees where the file really is. A missing file makes canonical fail and answers 404.
  const fs::path root = fs::canonical(profiles_->folder_of(*profile), ec);
  if (ec) return std::unexpected(not_found({"资料文件夹不存在。", "The materials folder does not exist."}));
  const fs::path file = fs::canonical(root / row["rel_path"].get<std::string>(), ec);
  if (ec || !inside(file, root) || !fs::is_regular_file(file, ec)) {
    return std::unexpected(not_found({"资料文件已不在文件夹中。", "The material's file is no longer in the folder."}));
  }
  return file;
}

std::expected<ScanCounts, ApiError> MaterialLibrary::scan(const nlohmann::json& profile) {
  const fs::path root = profiles_->folder_of(profile);
  std::error_code ec;
  // A missing folder answers a conflict before anything is read or changed.
  if (!fs::is_directory(root, ec)) {
    return std::unexpected(conflict({"资料文件夹不存在，请在档案中重新设置。", "The materials folder does not exist; set it again in the profile."}));
  }
  // Files past kMostIndexedFiles are not returned, so below they are treated as gone.
  const auto found = walk_materials_folder(root, kMostIndexedFiles);
  const std::string profile_id = profile["id"];
  ScanCounts counts;
  std::vector<std::string> changed;
  {
    // All row inserts, updates, deletes and text removals below commit together, and an early
    // return never reaches the commit.
    Transaction transaction(db_);
    if (!transaction.begun()) return std::unexpected(storage_error(transaction.begun().error()));
    auto rows = db_.query("SELECT id, rel_path, file_size, file_mtime, excluded FROM study_materials WHERE profile_id = ?",
                          {profile_id});
    if (!rows) return std::unexpected(storage_error(rows.error()));
    std::map<std::string, nlohmann::json> known;
    // Existing rows are keyed by rel_path. Each matched row is erased, so what remains afterwards
    // is what the walk did not find.
    for (auto& row : *rows) known.emplace(row["rel_path"].get<std::string>(), std::move(row));
    const std::string now = now_iso();
    for (const auto& file : found) {
      auto existing = known.find(file.rel_path);
      if (existing == known.end()) {
        auto inserted = insert_found(profile_id, file, now);
        if (!inserted) return std::unexpected(storage_error(inserted.error()));
        ++counts.added;
        ++counts.scanned;
        continue;
      }
      const nlohmann::json row = std::move(existing->second);
      known.erase(existing);
      // An excluded row whose file is still there is left as it is and not counted, which keeps it
      // out of the index.
      if (row["excluded"] == 1) continue;
      ++counts.scanned;
      // Equal size and modification time mean unchanged, so the stored parse is kept. A changed
      // file is reset to pending with its parse fields cleared.
      if (row["file_size"] == file.size && row["file_mtime"] == file.mtime) continue;
      auto updated = db_.execute(
          "UPDATE study_materials SET file_size = ?, file_mtime = ?, parse_status = 'pending', parse_error = NULL, "
          "text_length = 0, page_count = NULL, text_source = NULL, summary = NULL, updated_at = ? WHERE id = ?",
          {file.size, file.mtime, now, row["id"]});
      if (!updated) return std::unexpected(storage_error(updated.error()));
      // Queued so its old text and cached renderings are dropped as well.
      changed.push_back(row["id"]);
      ++counts.updated;
    }
    // What is left was not found: gone from the folder, or past the limit.
    for (const auto& [rel_path, row] : known) {
      auto deleted = db_.execute("DELETE FROM study_materials WHERE id = ?", {row["id"]});
      if (!deleted) return std::unexpected(storage_error(deleted.error()));
      changed.push_back(row["id"]);
      // Excluded rows whose files are gone are deleted here too, which ends their exclusion, but
      // they are not counted as removed.
      if (row["excluded"] != 1) ++counts.removed;
    }
    for (const auto& id : changed) {
      if (auto forgotten = forget_text(id); !forgotten) return std::unexpected(storage_error(forgotten.error()));
    }
    if (auto committed = transaction.commit(); !committed) return std::unexpected(storage_error(committed.error()));
  }
  // Cache folders are removed only after the commit, and failures there are ignored.
  for (const auto& id : changed) fs::remove_all(cache_of(id), ec);
  // Counts pending rows of every subject.
  auto pending = pending_count(profile_id, "");
  if (!pending) return std::unexpected(pending.error());
  counts.pending_count = *pending;
  return counts;
}

std::expected<nlohmann::json, ApiError> MaterialLibrary::parse(const std::string& id) {
  auto found = row(id);
  if (!found) return std::unexpected(found.error());
  auto file = file_of(*found);
  ParsedText parsed;
  if (!file) {
    // A file that is gone or outside the folder is stored as an error with its Chinese message
    // rather than returned, so the row leaves pending.
    parsed = {.status = "error", .text = {}, .error = file.error().message.zh, .source = "engine", .page_count = std::nullopt};
  } else {
    // The kind comes from the stored extension, and an extension kind_of_extension does not know
    // is read as text.
    const auto kind = kind_of_extension((*found)["file_ext"].get<std::string>());
    parsed = parse_material(*file, kind.value_or(MaterialKind::text), readers_);
  }
  // A busy tool stores nothing, so the row stays pending for a later try.
  if (parsed.busy) return std::unexpected(ApiError{503, {"文档工具繁忙", "The document tool is busy; try again shortly."}});
  if (auto stored = store_parse(id, parsed); !stored) return std::unexpected(stored.error());
  // Answers the freshly stored row and text through get.
  return get(id);
}

std::expected<void, ApiError> MaterialLibrary::store_parse(const std::string& id, const ParsedText& parsed) {
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(storage_error(transaction.begun().error()));
  // coalesce keeps the previous page count when this parse found none, and text_length counts
  // characters, not bytes.
  auto updated = db_.execute(
      "UPDATE study_materials SET parse_status = ?, parse_error = ?, text_length = ?, page_count = coalesce(?, page_count), "
      "text_source = ?, summary = ?, updated_at = ? WHERE id = ?",
      {parsed.status, parsed.error ? nlohmann::json(*parsed.error) : nlohmann::json(), character_count(parsed.text),
       parsed.page_count ? nlohmann::json(*parsed.page_count) : nlohmann::json(), parsed.source,
       parsed.text.empty() ? nlohmann::json() : nlohmann::json(summary_of(parsed.text)), now_iso(), id});
  if (!updated) return std::unexpected(storage_error(updated.error()));
  // Empty text deletes any old text row instead of storing an empty one; otherwise the new text
  // replaces the old.
  auto text = parsed.text.empty()
                  ? db_.execute("DELETE FROM study_material_texts WHERE material_id = ?", {id})
                  : db_.execute("INSERT OR REPLACE INTO study_material_texts (material_id, text) VALUES (?, ?)", {id, parsed.text});
  if (!text) return std::unexpected(storage_error(text.error()));
  if (auto committed = transaction.commit(); !committed) return std::unexpected(storage_error(committed.error()));
  return {};
}

std::expected<BatchCounts, ApiError> MaterialLibrary::parse_pending(const nlohmann::json& profile, const std::string& subject,
                                                                    int limit) {
  std::string sql = "SELECT id FROM study_materials WHERE profile_id = ? AND excluded = 0 AND parse_status = 'pending'";
  Params params{profile["id"]};
  // Unlike list, "all" is not special here: only an empty subject means every subject.
  if (!subject.empty()) {
    sql += " AND subject = ?";
    params.emplace_back(subject);
  }
  // Appended last to match the LIMIT placeholder, which comes after the optional subject.
  params.emplace_back(limit);
  // Ordered by path, so repeated batches work through the folder in a fixed order.
  auto rows = db_.query(sql + " ORDER BY rel_path LIMIT ?", params);
  if (!rows) return std::unexpected(storage_error(rows.error()));
  std::vector<std::string> ids;
  for (const auto& row : *rows) ids.push_back(row["id"]);
  auto counts = parse_chosen(profile, ids);
  if (!counts) return std::unexpected(counts.error());
  auto remaining = pending_count(profile["id"], subject);
  if (!remaining) return std::unexpected(remaining.error());
  // Replaces the all-subject count set by parse_chosen with the count for this subject.
  counts->remaining_pending = *remaining;
  return counts;
}

std::expected<BatchCounts, ApiError> MaterialLibrary::parse_chosen(const nlohmann::json& profile,
                                                                   const std::vector<std::string>& ids) {
  // Every id is checked before any is parsed, so an unknown, excluded or foreign id fails the
  // batch with nothing parsed.
  for (const auto& id : ids) {
    auto found = row(id);
    if (!found) return std::unexpected(found.error());
    if ((*found)["profile_id"] != profile["id"]) return std::unexpected(not_found(kNotFound));
  }
  BatchCounts counts;
  for (const auto& id : ids) {
    auto parsed = parse(id);
    if (!parsed) {
      // A busy tool ends the batch; what was parsed stays parsed and the rest stays pending.
      if (parsed.error().status == 503 && counts.processed > 0) break;
      return std::unexpected(parsed.error());
    }
    ++counts.processed;
    const std::string status = (*parsed)["parse_status"];
    if (status == "ok") ++counts.succeeded;
    if (status == "empty_scanned") ++counts.empty_scanned;
    // Any other status is counted only in processed.
    if (status == "error") ++counts.failed;
  }
  auto remaining = pending_count(profile["id"], "");
  if (!remaining) return std::unexpected(remaining.error());
  counts.remaining_pending = *remaining;
  return counts;
}

std::expected<long long, ApiError> MaterialLibrary::pending_count(const std::string& profile_id, const std::string& subject) const {
  auto rows = subject.empty()
                  ? db_.query("SELECT COUNT(*) AS n FROM study_materials WHERE profile_id = ? AND excluded = 0 AND "
                              "parse_status = 'pending'",
                              {profile_id})
                  : db_.query("SELECT COUNT(*) AS n FROM study_materials WHERE profile_id = ? AND excluded = 0 AND "
                              "parse_status = 'pending' AND subject = ?",
                              {profile_id, subject});
  if (!rows) return std::unexpected(storage_error(rows.error()));
  // COUNT(*) answers one row even when nothing matches, so front() always has a row.
  return rows->front()["n"].get<long long>();
}

std::expected<void, ApiError> MaterialLibrary::remove(const std::string& id, bool delete_file) {
  auto found = row(id);
  if (!found) return std::unexpected(found.error());
  // A missing file does not stop removal; it only leaves no file to delete, so the row is kept as
  // excluded even when delete_file is set.
  auto file = file_of(*found);
  {
    Transaction transaction(db_);
    if (!transaction.begun()) return std::unexpected(storage_error(transaction.begun().error()));
    // Kept as a row that scans skip, so the file stays out of the index; deleted with its file.
    auto changed = delete_file && file ? db_.execute("DELETE FROM study_materials WHERE id = ?", {id})
                                       : db_.execute("UPDATE study_materials SET excluded = 1, updated_at = ? WHERE id = ?",
                                                     {now_iso(), id});
    if (!changed) return std::unexpected(storage_error(changed.error()));
    if (auto forgotten = forget_text(id); !forgotten) return std::unexpected(storage_error(forgotten.error()));
    if (auto committed = transaction.commit(); !committed) return std::unexpected(storage_error(committed.error()));
  }
  std::error_code ec;
  // Disk work follows the commit, and its errors are ignored.
  fs::remove_all(cache_of(id), ec);
  if (delete_file && file) fs::remove(*file, ec);
  return {};
}

std::expected<nlohmann::json, ApiError> MaterialLibrary::index_file(const nlohmann::json& profile, const std::string& rel_path) {
  const fs::path file = profiles_->folder_of(profile) / rel_path;
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  const auto mtime = fs::last_write_time(file, ec);
  if (ec) return std::unexpected(storage_error("indexing " + rel_path + ": " + ec.message()));
  // Built the way the walk builds it, with the same nanosecond mtime, so the next scan finds this
  // row unchanged and does not reset it.
  auto id = insert_found(profile["id"],
                         {.rel_path = rel_path,
                          .size = size,
                          .mtime = std::chrono::duration_cast<std::chrono::nanoseconds>(mtime.time_since_epoch()).count()},
                         now_iso());
  if (!id) return std::unexpected(storage_error(id.error()));
  return row(*id);
}

std::expected<std::string, std::string> MaterialLibrary::insert_found(const std::string& profile_id, const FoundFile& file,
                                                                      const std::string& now) {
  const std::string id = ids_.next();
  // For "Math/Fractions/Set 1.PDF" this stores subject "Math", title "Set 1", file_ext ".pdf" and
  // the topics text ["Fractions"].
  auto inserted = db_.execute(
      "INSERT INTO study_materials (id, profile_id, subject, title, rel_path, file_ext, file_size, file_mtime, topics, "
      "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, profile_id, subject_of(file.rel_path), title_of(file.rel_path), file.rel_path, lower_extension(file.rel_path),
       file.size, file.mtime, nlohmann::json(topics_of(file.rel_path)).dump(), now, now});
  if (!inserted) return std::unexpected(inserted.error());
  return id;
}

std::expected<void, std::string> MaterialLibrary::forget_text(const std::string& id) {
  // Leaves the material row untouched; only its text goes.
  auto deleted = db_.execute("DELETE FROM study_material_texts WHERE material_id = ?", {id});
  if (!deleted) return std::unexpected(deleted.error());
  return {};
}

}  // namespace quorvell::engine::study
