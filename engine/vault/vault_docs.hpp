#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "core/record_id.hpp"
#include "storage/database.hpp"
#include "vault/note_parts.hpp"

namespace quorvell::engine {

// The search index's collection of notes, which the search route's "obsidian_docs" list reads.
inline constexpr const char* kNotesSearchCollection = "obsidian_docs";

// A note file as the index records it.
struct DocFacts {
  // Relative to the vault, "/"-separated.
  std::string rel_path;
  NoteFields fields;
  // False for a note listed without being indexed (too large, not UTF-8).
  bool indexable = true;
  // Of the file's bytes as last read; "" when they were not read.
  std::string content_sha256;
  std::int64_t size = 0;
  std::int64_t mtime_ns = 0;
};

// A row of `vault_docs`.
struct StoredDoc {
  std::string id;
  DocFacts facts;
};

// The `vault_docs` table and the notes' rows of the search index. Writers run inside a
// transaction of the caller's.
class VaultDocs {
 public:
  VaultDocs(Database& db, RecordIdGenerator& ids) : db_(db), ids_(ids) {}

  [[nodiscard]] std::expected<std::vector<StoredDoc>, std::string> all() const;
  [[nodiscard]] std::expected<std::optional<StoredDoc>, std::string> find(
      const std::string& id) const;

  // Records `facts` under `id` (a known record, which may move to a new path), else under the
  // record of its path, else under a new id; `search_text` is what the search finds it by.
  // Returns the record's id. `written_sha256` is set when the engine wrote the bytes.
  [[nodiscard]] std::expected<std::string, std::string> put(
      const DocFacts& facts, const std::string& search_text,
      const std::optional<std::string>& id = std::nullopt,
      const std::optional<std::string>& written_sha256 = std::nullopt);

  // Only the size and time of a file whose bytes are as recorded.
  [[nodiscard]] std::expected<void, std::string> touch(const std::string& id, std::int64_t size,
                                                       std::int64_t mtime_ns);

  [[nodiscard]] std::expected<void, std::string> remove(const std::string& id);

 private:
  // Deletes the record's row of the search index.
  [[nodiscard]] std::expected<void, std::string> unindex(const std::string& id);

  Database& db_;
  RecordIdGenerator& ids_;
};

}  // namespace quorvell::engine
