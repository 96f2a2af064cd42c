#pragma once

#include <cstdint>
#include <expected>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/record_id.hpp"
#include "storage/database.hpp"
#include "vault/note_facts.hpp"
#include "vault/vault_docs.hpp"
#include "vault/vault_location.hpp"
#include "vault/vault_scan.hpp"

namespace quorvell::engine {

// What a rescan changed.
struct RescanOutcome {
  // Indexed notes after the rescan.
  int indexed = 0;
  // Records whose file is gone.
  int removed = 0;
  // Paths (relative to the vault) of notes added, changed or moved.
  std::vector<std::string> changed;
  [[nodiscard]] bool any() const { return removed > 0 || !changed.empty(); }
};

// How much of the vault a rescan reads: every note (a reindex), or only those whose size or
// time differ from the record (the watcher's batches).
enum class Reading { every_file, changed_files };

// A note file read below the managed folder.
struct ReadNote {
  // The folder it was read from, for writing it back in the same place.
  FolderHandle folder;
  FolderEntry entry;
  std::string content;
};

// The notes index: `vault_docs` and the notes' search rows kept in step with the managed folder.
// A record keeps its id while its file is edited, renamed or moved (matched by content), and
// across restarts; it goes only when a complete walk no longer finds the file.
class VaultIndex {
 public:
  VaultIndex(Database& db, RecordIdGenerator& ids) : db_(db), docs_(db, ids) {}

  // Held by every writer of notes, so that what one reads from a file is what it records. The
  // database comes first, then the index: the one order for all, since a conversion writes its
  // note inside its own transaction.
  struct WriteHold {
    std::unique_lock<std::recursive_mutex> database;
    std::unique_lock<std::mutex> index;
  };
  [[nodiscard]] WriteHold hold() {
    WriteHold held{db_.lock(), std::unique_lock(writing_)};
    ++writes_;
    return held;
  }

  // Walks the managed folder and records what changed in one transaction; `also` sees every
  // folder walked. A 409 with unavailable_vault() when the walk failed (then nothing is
  // recorded or removed), a 500 when the database did.
  [[nodiscard]] std::expected<RescanOutcome, ApiError> rescan(const VaultLocation& where,
                                                                 Reading reading,
                                                                 const FolderVisit& also = {});

  // The note file at `rel_path` below the managed folder, never through a link; ENOENT when it
  // is gone or outside the managed folder, EFBIG past kLargestIndexedNote.
  [[nodiscard]] std::expected<ReadNote, int> read_note(const VaultLocation& where,
                                                       const std::string& rel_path) const;

  // The managed folder's notes as the notes page's tree: {total_docs, tree}.
  [[nodiscard]] std::expected<nlohmann::json, std::string> tree(const VaultLocation& where) const;

  // The tree's `total_docs` for the vault `where` (0 when there is none).
  [[nodiscard]] int doc_count(const std::expected<VaultLocation, ApiError>& where) const;

  [[nodiscard]] VaultDocs& docs() { return docs_; }
  [[nodiscard]] Database& database() { return db_; }

 private:
  Database& db_;
  VaultDocs docs_;
  std::mutex writing_;
  // How many write holds were taken, under `writing_`: a rescan that walked the files without
  // the database sees by it whether a note was written before it could record what it saw.
  std::uint64_t writes_ = 0;
};

// True when `rel_path` lies below the managed folder `prefix` (everything for "").
[[nodiscard]] bool below_managed_folder(const std::string& rel_path, const std::string& prefix);

// A walk's errno as the text the notes page reads when the vault cannot be read.
[[nodiscard]] Localized unavailable_vault(int error);

// Why read_note failed, as an answer: a 404 for a note that is gone (or became a link, or too
// large to edit), else a 409 with unavailable_vault().
[[nodiscard]] ApiError note_unreadable(int error);

// The 404 of a note id that is unknown, not indexed or whose file is gone.
[[nodiscard]] ApiError gone_note();

}  // namespace quorvell::engine
