#pragma once

#include <string>

#include "vault/vault_docs.hpp"
#include "vault/vault_files.hpp"

namespace quorvell::engine {

// The largest note the index reads and the notes page edits.
inline constexpr std::int64_t kLargestIndexedNote = 1 << 20;

// What the index records of a note file, and the text the search finds it by.
struct NoteFacts {
  DocFacts facts;
  std::string search_text;
};

// The facts of the note at `rel_path` (relative to the vault) with the file `entry`, from its
// `content`, or from none when it was too large to read: a note over kLargestIndexedNote bytes
// or not in UTF-8 is listed but not indexed. The title falls back to the file name.
[[nodiscard]] NoteFacts note_facts(const std::string& rel_path, const FolderEntry& entry,
                                   const std::string* content);

// The file name without ".md".
[[nodiscard]] std::string note_stem(const std::string& file_name);

// True for the file names the index lists: "<something>.md".
[[nodiscard]] bool is_note_name(const std::string& file_name);

}  // namespace quorvell::engine
