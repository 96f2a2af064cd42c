/*
 * Builds the index record for one note file. Size and mtime come from the directory entry, and the
 * hash from the content whenever content is given. Only content within kLargestIndexedNote bytes
 * and valid UTF-8 is split for its fields and search text; otherwise the title is the file stem
 * and the type "note".
 */
#include "vault/note_facts.hpp"

#include "core/sha256.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine {

namespace {

constexpr std::string_view kNoteSuffix = ".md";

}  // namespace

std::string note_stem(const std::string& file_name) {
  return file_name.ends_with(kNoteSuffix) ? file_name.substr(0, file_name.size() - kNoteSuffix.size())
                                          : file_name;
}

bool is_note_name(const std::string& file_name) {
  // Requires something before ".md", so a file named just ".md" is not listed.
  return file_name.size() > kNoteSuffix.size() && file_name.ends_with(kNoteSuffix);
}

NoteFacts note_facts(const std::string& rel_path, const FolderEntry& entry,
                     const std::string* content) {
  NoteFacts note;
  note.facts.rel_path = rel_path;
  note.facts.size = entry.size;
  note.facts.mtime_ns = entry.mtime_ns;
  const std::string title = note_stem(entry.name);
  note.facts.indexable = content != nullptr &&
                         static_cast<std::int64_t>(content->size()) <= kLargestIndexedNote &&
                         is_valid_utf8(*content);
  if (content != nullptr) note.facts.content_sha256 = sha256_hex(*content);
  if (!note.facts.indexable) {
    note.facts.fields = {title, "note", {}};
    return note;
  }
  const NoteParts parts = split_note(*content);
  note.facts.fields = note_fields(parts, title);
  note.search_text = editable_body(parts);
  // Each tag is added as a "#tag" line, so a search for the tag finds the note.
  for (const auto& tag : note.facts.fields.tags) note.search_text += "\n#" + tag;
  return note;
}

}  // namespace quorvell::engine
