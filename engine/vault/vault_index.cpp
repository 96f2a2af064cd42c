#include "vault/vault_index.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "api/router.hpp"

namespace quorvell::engine {

namespace {

// A note file met by a walk; `content` is unset when it was not read.
struct Seen {
  std::string rel_path;
  FolderEntry entry;
  std::optional<std::string> content;
  // Size and time as recorded: not read again.
  bool as_recorded = false;
};

using RecordsByPath = std::unordered_map<std::string, const StoredDoc*>;

RecordsByPath records_by_path(const std::vector<StoredDoc>& stored) {
  RecordsByPath by_path;
  for (const auto& doc : stored) by_path.emplace(doc.facts.rel_path, &doc);
  return by_path;
}

// The notes of the managed folders, read unless `reading` lets a note whose size and time are
// as recorded go unread; `also` sees every folder on the way.
std::expected<std::vector<Seen>, int> walk_notes(const VaultLocation& where, Reading reading,
                                                 const RecordsByPath& by_path,
                                                 const FolderVisit& also) {
  std::vector<Seen> seen;
  auto walked = walk_managed_folders(
      where,
      [&](const FolderHandle& folder, const std::string& rel_folder,
          const std::vector<FolderEntry>& notes) -> std::expected<void, int> {
        for (const auto& entry : notes) {
          Seen note{join_vault_path(rel_folder, entry.name), entry, std::nullopt, false};
          auto recorded = by_path.find(note.rel_path);
          if (reading == Reading::changed_files && recorded != by_path.end() &&
              recorded->second->facts.size == entry.size &&
              recorded->second->facts.mtime_ns == entry.mtime_ns) {
            note.as_recorded = true;
          } else if (entry.size <= kLargestIndexedNote) {
            auto content = read_existing_vault_file(folder, entry.name, kLargestIndexedNote);
            if (!content && (content.error() == ENOENT || content.error() == ELOOP)) continue;
            if (content) note.content = std::move(*content);
          }
          seen.push_back(std::move(note));
        }
        return also ? also(folder, rel_folder, notes) : std::expected<void, int>{};
      });
  if (!walked) return std::unexpected(walked.error());
  return seen;
}

// Brings the records in line with what a walk saw: new and changed notes put, touched ones
// only re-timed, a record whose file is gone removed, unless a file of the same bytes at a new
// path shows the same note moved.
std::expected<RescanOutcome, ApiError> record_notes(VaultDocs& docs, const std::vector<Seen>& seen,
                                                    const std::vector<StoredDoc>& stored,
                                                    const RecordsByPath& by_path) {
  std::unordered_set<std::string> seen_paths;
  for (const auto& note : seen) seen_paths.insert(note.rel_path);
  std::unordered_map<std::string, std::vector<std::string>> gone_by_content;
  std::unordered_set<std::string> gone;
  for (const auto& doc : stored) {
    if (seen_paths.contains(doc.facts.rel_path)) continue;
    gone.insert(doc.id);
    if (!doc.facts.content_sha256.empty())
      gone_by_content[doc.facts.content_sha256].push_back(doc.id);
  }

  RescanOutcome outcome;
  for (const auto& note : seen) {
    auto recorded = by_path.find(note.rel_path);
    const StoredDoc* record = recorded == by_path.end() ? nullptr : recorded->second;
    if (note.as_recorded) {
      outcome.indexed += record->facts.indexable ? 1 : 0;
      continue;
    }
    const NoteFacts facts =
        note_facts(note.rel_path, note.entry, note.content ? &*note.content : nullptr);
    outcome.indexed += facts.facts.indexable ? 1 : 0;
    std::optional<std::string> id;
    if (record != nullptr) {
      // The same bytes as recorded (the engine's own write, a touched file): only the time.
      if (!facts.facts.content_sha256.empty() &&
          record->facts.content_sha256 == facts.facts.content_sha256 &&
          record->facts.indexable == facts.facts.indexable) {
        if (auto touched = docs.touch(record->id, note.entry.size, note.entry.mtime_ns); !touched)
          return std::unexpected(internal_error(touched.error()));
        continue;
      }
      id = record->id;
    } else if (auto moved = gone_by_content.find(facts.facts.content_sha256);
               moved != gone_by_content.end() && !moved->second.empty()) {
      id = moved->second.back();
      moved->second.pop_back();
      gone.erase(*id);
    }
    if (auto put = docs.put(facts.facts, facts.search_text, id); !put)
      return std::unexpected(internal_error(put.error()));
    outcome.changed.push_back(note.rel_path);
  }
  for (const auto& id : gone) {
    if (auto removed = docs.remove(id); !removed)
      return std::unexpected(internal_error(removed.error()));
    ++outcome.removed;
  }
  return outcome;
}

// A folder of the tree being built, with its notes and sub-folders by name.
struct TreeFolder {
  std::map<std::string, TreeFolder> folders;
  std::vector<const StoredDoc*> notes;
  int doc_count = 0;
};

std::string folded(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool by_folded_name(const std::string& a, const std::string& b) {
  const auto fa = folded(a);
  const auto fb = folded(b);
  return fa != fb ? fa < fb : a < b;
}

std::string file_name(const std::string& rel_path) {
  const auto slash = rel_path.rfind('/');
  return slash == std::string::npos ? rel_path : rel_path.substr(slash + 1);
}

nlohmann::json tree_nodes(const TreeFolder& folder, const std::string& path) {
  nlohmann::json nodes = nlohmann::json::array();
  std::vector<std::string> names;
  for (const auto& [name, sub] : folder.folders) names.push_back(name);
  std::sort(names.begin(), names.end(), by_folded_name);
  for (const auto& name : names) {
    const TreeFolder& sub = folder.folders.at(name);
    const std::string sub_path = join_vault_path(path, name);
    nodes.push_back({{"name", name},
                     {"path", sub_path},
                     {"is_dir", true},
                     {"doc_count", sub.doc_count},
                     {"children", tree_nodes(sub, sub_path)}});
  }
  std::vector<const StoredDoc*> notes = folder.notes;
  std::sort(notes.begin(), notes.end(), [](const StoredDoc* a, const StoredDoc* b) {
    return by_folded_name(file_name(a->facts.rel_path), file_name(b->facts.rel_path));
  });
  for (const StoredDoc* note : notes) {
    nlohmann::json node = {{"name", file_name(note->facts.rel_path)},
                           {"path", note->facts.rel_path},
                           {"is_dir", false}};
    if (note->facts.indexable) node["doc_id"] = note->id;
    nodes.push_back(std::move(node));
  }
  return nodes;
}

}  // namespace

bool below_managed_folder(const std::string& rel_path, const std::string& prefix) {
  return prefix.empty() || rel_path.starts_with(prefix + "/");
}

Localized unavailable_vault(int error) {
  if (error == ENOENT || error == ENOTDIR || error == ELOOP) {
    return {"Obsidian Vault 的受管目录不存在或不可用，索引保持不变。",
            "The managed folder of the notes vault is missing or unusable; the index is kept."};
  }
  return {std::string("无法读取 Obsidian Vault：") + std::strerror(error) + "。",
          std::string("Could not read the notes vault: ") + std::strerror(error) + "."};
}

ApiError gone_note() {
  return not_found(
      {"笔记不存在或已从 Vault 中移除。", "The note does not exist or is gone from the vault."});
}

ApiError note_unreadable(int error) {
  if (error == ENOENT || error == ELOOP || error == ENOTDIR || error == EISDIR || error == EFBIG)
    return gone_note();
  return vault_conflict(unavailable_vault(error));
}

std::expected<RescanOutcome, ApiError> VaultIndex::rescan(const VaultLocation& where,
                                                          Reading reading,
                                                          const FolderVisit& also) {
  // The walk reads files without holding the database, so requests go on meanwhile; the record
  // is made under both, and walks again when a note was written in between.
  for (;;) {
    std::unique_lock walking(writing_);
    const std::uint64_t writes_seen = writes_;
    walking.unlock();
    auto stored = docs_.all();
    if (!stored)
      return std::unexpected(internal_error("reading the notes index: " + stored.error()));
    const RecordsByPath by_path = records_by_path(*stored);
    walking.lock();
    auto seen = walk_notes(where, reading, by_path, also);
    walking.unlock();
    if (!seen) return std::unexpected(vault_conflict(unavailable_vault(seen.error())));

    Transaction transaction(db_);
    if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
    std::unique_lock recording(writing_);
    if (writes_ != writes_seen) continue;
    auto outcome = record_notes(docs_, *seen, *stored, by_path);
    if (!outcome) return outcome;
    if (auto committed = transaction.commit(); !committed)
      return std::unexpected(internal_error(committed.error()));
    return outcome;
  }
}

std::expected<ReadNote, int> VaultIndex::read_note(const VaultLocation& where,
                                                   const std::string& rel_path) const {
  if (!below_managed_folder(rel_path, where.prefix)) return std::unexpected(ENOENT);
  auto parts = path_segments(rel_path);
  if (parts.empty()) return std::unexpected(ENOENT);
  const std::string name = parts.back();
  parts.pop_back();
  auto folder = open_vault_folder(where.vault, parts, MissingFolders::fail);
  if (!folder) return std::unexpected(folder.error());
  auto entry = vault_file_entry(*folder, name);
  if (!entry) return std::unexpected(entry.error());
  auto content = read_existing_vault_file(*folder, name, kLargestIndexedNote);
  if (!content) return std::unexpected(content.error());
  return ReadNote{std::move(*folder), std::move(*entry), std::move(*content)};
}

std::expected<nlohmann::json, std::string> VaultIndex::tree(const VaultLocation& where) const {
  auto stored = docs_.all();
  if (!stored) return std::unexpected(stored.error());
  TreeFolder root;
  int total = 0;
  for (const auto& doc : *stored) {
    if (!below_managed_folder(doc.facts.rel_path, where.prefix)) continue;
    const std::string below = where.prefix.empty()
                                  ? doc.facts.rel_path
                                  : doc.facts.rel_path.substr(where.prefix.size() + 1);
    auto parts = path_segments(below);
    if (parts.empty()) continue;
    parts.pop_back();
    const int counted = doc.facts.indexable ? 1 : 0;
    total += counted;
    TreeFolder* folder = &root;
    for (const auto& part : parts) {
      folder = &folder->folders[part];
      folder->doc_count += counted;
    }
    folder->notes.push_back(&doc);
  }
  return nlohmann::json{{"total_docs", total}, {"tree", tree_nodes(root, where.prefix)}};
}

int VaultIndex::doc_count(const std::expected<VaultLocation, ApiError>& where) const {
  if (!where) return 0;
  auto counted = db_.query(
      "SELECT COUNT(*) AS n FROM vault_docs WHERE indexable = 1 AND "
      "(? = '' OR substr(rel_path, 1, length(?) + 1) = ? || '/')",
      {where->prefix, where->prefix, where->prefix});
  if (!counted || counted->empty()) return 0;
  return static_cast<int>(counted->front()["n"].get<std::int64_t>());
}

}  // namespace quorvell::engine
