#pragma once

#include <expected>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "api/live_event.hpp"
#include "core/record_id.hpp"
#include "storage/database.hpp"
#include "vault/vault_index.hpp"
#include "vault/vault_location.hpp"

namespace quorvell::engine {

// A note to write below the managed folder of the vault.
struct NoteDraft {
  // Folder below the managed folder, "/"-separated, e.g. "Clippings"; made when missing.
  std::string folder;
  // The file name without ".md", made by note_file_stem.
  std::string file_stem;
  // What the notes index records about the note.
  std::string title;
  std::string doc_type;
  std::vector<std::string> tags;
};

// A note on disk and its record in `vault_docs`.
struct WrittenNote {
  std::string doc_id;
  // Relative to the vault, "/"-separated.
  std::string rel_path;
};

// The settings record as stored, or why it could not be read.
using SettingsLoader = std::function<std::expected<nlohmann::json, std::string>()>;

// A note of the index as rewritten.
struct RewrittenNote {
  std::string doc_id;
  NoteFacts note;
  std::string content;
};

// Composes a note's new text from its present text, or refuses (then nothing is written).
using NoteRewrite = std::function<std::expected<std::string, ApiError>(const std::string&)>;

// Writes notes into the vault for every section. Files are written to a temporary file in the
// target folder and renamed, so a crash never leaves half a note; folders are walked from the
// vault without following links, so nothing lands outside it. Each note is registered in the
// notes index and announced with "obsidian.created" or "obsidian.updated" {id, rel_path}.
class VaultWriter {
 public:
  VaultWriter(Database& db, RecordIdGenerator& ids, SettingsLoader settings, PublishEvent publish);

  // The vault the settings name now (see locate_vault); a 500 when the settings cannot be read.
  [[nodiscard]] std::expected<VaultLocation, ApiError> locate() const;

  // Writes `content` as a new note "<stem>.md", never replacing a file: "<stem> (2).md" and so
  // on when the name is taken. A 409 naming the note when the folder cannot be written.
  [[nodiscard]] std::expected<WrittenNote, ApiError> create(const VaultLocation& where,
                                                            const NoteDraft& draft,
                                                            const std::string& content);

  // Writes the note "<stem>.md", replacing it: `compose` receives its present text ("" when
  // there is none) and returns the new text. A 409 naming the note when it cannot be read or
  // written (then the file is as it was).
  [[nodiscard]] std::expected<WrittenNote, ApiError> replace(
      const VaultLocation& where, const NoteDraft& draft,
      const std::function<std::string(const std::string&)>& compose);

  // Rewrites the indexed note `doc_id` with what `compose` makes of its present text, keeping
  // its permissions. A 404 when the id is unknown, not indexed or its file is gone; a 409 when
  // it cannot be written; `compose`'s own refusal.
  [[nodiscard]] std::expected<RewrittenNote, ApiError> rewrite(const VaultLocation& where,
                                                               const std::string& doc_id,
                                                               const NoteRewrite& compose);

  [[nodiscard]] VaultIndex& index() { return index_; }

 private:
  // Records the note just written as `name` in `folder` and announces it.
  [[nodiscard]] std::expected<WrittenNote, ApiError> registered(const FolderHandle& folder,
                                                                const std::string& name,
                                                                const std::string& rel_path,
                                                                const NoteDraft& draft,
                                                                const std::string& content);

  Database& db_;
  SettingsLoader settings_;
  PublishEvent publish_;
  // Its hold() keeps each read, compose and write whole against the other writers.
  VaultIndex index_;
};

}  // namespace quorvell::engine
