#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvell::engine {

// A note split where the engine may edit it: the byte order mark, the front matter block and
// the body. Joining the parts gives the note back byte for byte.
struct NoteParts {
  enum class Front { none, readable, unreadable };

  // "\xEF\xBB\xBF" when the note starts with one, else "".
  std::string bom;
  // The front matter block with its opening and closing lines and their line ends; "" when
  // there is none or it is never closed (then the whole note after the mark is the body).
  std::string front;
  std::string body;
  // "\r\n" when the note's first line ends so, else "\n".
  std::string line_end;
  // readable: `front` is a YAML mapping (or empty); unreadable: it does not parse, is no
  // mapping, or the opening line is never closed.
  Front state = Front::none;
  // What readable front matter holds, read once when the note is split.
  std::optional<std::string> title;
  std::optional<std::string> type;
  std::vector<std::string> tags;
};

// The fields the notes index reads from front matter.
struct NoteFields {
  std::string title;
  std::string doc_type;
  std::vector<std::string> tags;
};

[[nodiscard]] NoteParts split_note(std::string_view note);

[[nodiscard]] std::string join_note(const NoteParts& parts);

// `title`, `type` and `tags` of readable front matter; a missing or unreadable one gives
// `fallback_title`, "note" and no tags. Tags may be a list or one text of words separated by
// commas or blanks; a leading '#' is dropped.
[[nodiscard]] NoteFields note_fields(const NoteParts& parts, const std::string& fallback_title);

// The body as the page edits it: line ends "\n" in a note written with "\r\n".
[[nodiscard]] std::string editable_body(const NoteParts& parts);

// `parts` with `body` (line ends "\n" or "\r\n") written in the note's own line ends.
[[nodiscard]] NoteParts with_body(NoteParts parts, std::string_view body);

// `parts` whose front matter lists `tags`: the lines of the `tags` key are replaced by a block
// list (or "tags: []"), or added before the closing line, or a new block is put before the
// body; every other byte stays. An error when the front matter is unreadable.
[[nodiscard]] std::expected<NoteParts, std::string> with_tags(NoteParts parts,
                                                              const std::vector<std::string>& tags);

}  // namespace quorvell::engine
