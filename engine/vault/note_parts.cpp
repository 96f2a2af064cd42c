/*
 * Splits a note into byte order mark, front matter and body, so the engine can edit one part and
 * rejoin the rest byte for byte. split_note finds the delimiter lines and reads title, type and
 * tags from the YAML through read_front. note_fields and editable_body serve the index and the
 * page. with_body and with_tags return changed copies; with_tags rewrites only the lines of the
 * tags key, then reads the YAML again to check it. The line end found in the first line is used
 * for every line these functions write.
 */
#include "vault/note_parts.hpp"

#include <yaml.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "core/utf8.hpp"
#include "vault/front_matter.hpp"

namespace quorvell::engine {

namespace {

// Kept apart from the text, so the first line is checked for a delimiter without it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// One line of a text: with its line end, and without it.
struct Line {
  std::string_view whole;
  std::string_view text;
};

Line line_at(std::string_view text, std::size_t offset) {
  // A last line without '\n' runs to the end of the text; "a\r\n" gives whole "a\r\n" and text
  // "a".
  const auto end = text.find('\n', offset);
  const std::size_t stop = end == std::string_view::npos ? text.size() : end + 1;
  const std::string_view whole = text.substr(offset, stop - offset);
  std::string_view bare = whole;
  if (bare.ends_with('\n')) bare.remove_suffix(1);
  if (bare.ends_with('\r')) bare.remove_suffix(1);
  return {whole, bare};
}

// "---" opens and closes front matter, "..." may close it; trailing blanks are allowed.
bool delimiter(std::string_view text, bool closing) {
  while (text.ends_with(' ') || text.ends_with('\t')) text.remove_suffix(1);
  // Only a closing line accepts "...", so a note that opens with "..." has no front matter.
  return text == "---" || (closing && text == "...");
}

// The YAML between the delimiter lines of a front matter block.
std::string_view inner_yaml(std::string_view front) {
  const Line first = line_at(front, 0);
  std::size_t closing = front.size();
  // The last line of the block is its closing delimiter, so the loop leaves closing at that line's
  // offset. For "---\n---\n" the YAML is empty.
  for (std::size_t offset = first.whole.size(); offset < front.size();) {
    const Line line = line_at(front, offset);
    closing = offset;
    offset += line.whole.size();
  }
  return front.substr(first.whole.size(), closing - first.whole.size());
}

std::string scalar_text(const yaml_node_t* node) {
  return {reinterpret_cast<const char*>(node->data.scalar.value), node->data.scalar.length};
}

void add_tag(std::vector<std::string>& tags, std::string tag) {
  tag = trim_blanks(tag);
  if (tag.starts_with('#')) tag.erase(0, 1);
  if (tag.empty() || std::find(tags.begin(), tags.end(), tag) != tags.end()) return;
  tags.push_back(std::move(tag));
}

std::vector<std::string> tags_of(yaml_document_t* document, const yaml_node_t* value) {
  std::vector<std::string> tags;
  if (value->type == YAML_SCALAR_NODE) {
    std::string word;
    // The appended comma flushes the last word. "a, #b  c" gives "a", "b" and "c"; the empty words
    // between separators are skipped by add_tag.
    for (char c : scalar_text(value) + ",") {
      if (c == ',' || c == ' ' || c == '\t') {
        add_tag(tags, std::move(word));
        word.clear();
      } else {
        word += c;
      }
    }
  } else if (value->type == YAML_SEQUENCE_NODE) {
    for (auto* item = value->data.sequence.items.start; item < value->data.sequence.items.top;
         ++item) {
      const yaml_node_t* node = yaml_document_get_node(document, *item);
      // Only scalar items count; nested lists or maps inside the sequence are skipped.
      if (node != nullptr && node->type == YAML_SCALAR_NODE) add_tag(tags, scalar_text(node));
    }
  }
  return tags;
}

// Reads the front matter's fields into `parts`; false when its YAML does not parse or is not a
// mapping.
bool read_front(std::string_view yaml, NoteParts& parts) {
  yaml_parser_t parser;
  if (!yaml_parser_initialize(&parser)) return false;
  // The owners free the document and then the parser on every return path.
  std::unique_ptr<yaml_parser_t, void (*)(yaml_parser_t*)> parser_owner(&parser, yaml_parser_delete);
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(yaml.data()),
                               yaml.size());
  yaml_document_t document;
  // An empty stream loads with no root node, which counts as readable front matter with no fields.
  if (!yaml_parser_load(&parser, &document)) return false;
  std::unique_ptr<yaml_document_t, void (*)(yaml_document_t*)> document_owner(
      &document, yaml_document_delete);
  const yaml_node_t* root = yaml_document_get_root_node(&document);
  if (root != nullptr && root->type != YAML_MAPPING_NODE) return false;
  // Cleared only once the YAML is known to be usable, so a failed read leaves the previous values
  // in place.
  parts.title.reset();
  parts.type.reset();
  parts.tags.clear();
  if (root == nullptr) return true;
  for (auto* pair = root->data.mapping.pairs.start; pair < root->data.mapping.pairs.top; ++pair) {
    const yaml_node_t* key = yaml_document_get_node(&document, pair->key);
    const yaml_node_t* value = yaml_document_get_node(&document, pair->value);
    if (key == nullptr || value == nullptr || key->type != YAML_SCALAR_NODE) continue;
    const std::string name = scalar_text(key);
    // Tested before the scalar check so a list value counts too. A later key of the same name
    // overrides an earlier one, as title and type do.
    if (name == "tags") parts.tags = tags_of(&document, value);
    if (value->type != YAML_SCALAR_NODE) continue;
    if (name == "title") parts.title = trim_blanks(scalar_text(value));
    if (name == "type") parts.type = trim_blanks(scalar_text(value));
  }
  return true;
}

std::string tag_block(const std::vector<std::string>& tags, const std::string& line_end) {
  // An empty list is written in flow form on one line, so the key reads back as no tags.
  if (tags.empty()) return "tags: []" + line_end;
  std::string block = "tags:" + line_end;
  for (const auto& tag : tags) block += "  - " + yaml_scalar(tag) + line_end;
  return block;
}

// True for the line of the top-level key `tags`.
bool tags_key_line(std::string_view text) {
  // Matches only at column 0, so a tags key nested under another key is left alone. "tags :"
  // matches, and "tagsx:" does not.
  if (!text.starts_with("tags")) return false;
  text.remove_prefix(4);
  while (text.starts_with(' ') || text.starts_with('\t')) text.remove_prefix(1);
  return text.starts_with(':');
}

// A line that still belongs to the value of the key above it: indented, or a list item.
bool continues_value(std::string_view text) {
  // A line starting with a blank, a tab or '-'. In "tags:\n  - a\n- b\ntitle: x" both item lines
  // belong to the key.
  return !text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '-');
}

}  // namespace

NoteParts split_note(std::string_view note) {
  NoteParts parts;
  if (note.starts_with(kBom)) parts.bom = kBom;
  const std::string_view rest = note.substr(parts.bom.size());
  const Line first = line_at(rest, 0);
  // The first line decides the line end for every line the engine writes later.
  parts.line_end = first.whole.ends_with("\r\n") ? "\r\n" : "\n";
  parts.body = rest;
  // A first line "---" with no line end after it (the whole note) is body, not front matter.
  if (!delimiter(first.text, false) || !first.whole.ends_with('\n')) return parts;
  for (std::size_t offset = first.whole.size(); offset < rest.size();) {
    const Line line = line_at(rest, offset);
    offset += line.whole.size();
    // The first later line that is "---" or "..." closes the block; front keeps both delimiter
    // lines with their line ends.
    if (!delimiter(line.text, true)) continue;
    parts.front = rest.substr(0, offset);
    parts.body = rest.substr(offset);
    parts.state = read_front(inner_yaml(parts.front), parts) ? NoteParts::Front::readable
                                                             : NoteParts::Front::unreadable;
    return parts;
  }
  // Opened but never closed: front stays "" and the whole note after the mark is body.
  parts.state = NoteParts::Front::unreadable;
  return parts;
}

std::string join_note(const NoteParts& parts) { return parts.bom + parts.front + parts.body; }

NoteFields note_fields(const NoteParts& parts, const std::string& fallback_title) {
  NoteFields fields{fallback_title, "note", {}};
  if (parts.state != NoteParts::Front::readable) return fields;
  // An empty title or type in the YAML also falls back.
  if (parts.title && !parts.title->empty()) fields.title = *parts.title;
  if (parts.type && !parts.type->empty()) fields.doc_type = *parts.type;
  fields.tags = parts.tags;
  return fields;
}

std::string editable_body(const NoteParts& parts) {
  // A note whose first line ends in "\n" returns its body unchanged, including any "\r\n" inside
  // it.
  if (parts.line_end != "\r\n") return parts.body;
  std::string body;
  body.reserve(parts.body.size());
  for (std::size_t i = 0; i < parts.body.size(); ++i) {
    // Drops the '\r' of each "\r\n"; a lone '\r' stays.
    if (parts.body[i] == '\r' && i + 1 < parts.body.size() && parts.body[i + 1] == '\n') continue;
    body += parts.body[i];
  }
  return body;
}

NoteParts with_body(NoteParts parts, std::string_view body) {
  std::string written;
  written.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    // Each "\r\n" and each lone '\n' become parts.line_end, and a lone '\r' is copied. In a "\r\n"
    // note, "a\r\nb\n" gives "a\r\nb\r\n".
    if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
    if (body[i] == '\n') {
      written += parts.line_end;
    } else {
      written += body[i];
    }
  }
  parts.body = std::move(written);
  return parts;
}

std::expected<NoteParts, std::string> with_tags(NoteParts parts,
                                                const std::vector<std::string>& tags) {
  if (parts.state == NoteParts::Front::unreadable)
    return std::unexpected("the front matter cannot be read");
  const std::string block = tag_block(tags, parts.line_end);
  if (parts.state == NoteParts::Front::none) {
    // With "\n" line ends and no tags this gives "---\ntags: []\n---\n" before the body.
    parts.front = "---" + parts.line_end + block + "---" + parts.line_end;
  } else {
    const std::string_view front = parts.front;
    std::size_t closing = 0;
    std::size_t key_start = std::string::npos;
    std::size_t key_end = std::string::npos;
    // Starts after the opening delimiter. The line that reaches the end of front is the closing
    // delimiter and ends the scan.
    for (std::size_t offset = line_at(front, 0).whole.size(); offset < front.size();) {
      const Line line = line_at(front, offset);
      if (offset + line.whole.size() == front.size()) {
        closing = offset;
        break;
      }
      // Only the first tags key line is taken. Each line after it extends key_end while it starts
      // exactly where the key's lines end and continues the value.
      if (key_start == std::string::npos && tags_key_line(line.text)) {
        key_start = offset;
        key_end = offset + line.whole.size();
      } else if (key_end == offset && continues_value(line.text)) {
        key_end = offset + line.whole.size();
      }
      offset += line.whole.size();
    }
    // Without a tags key the block goes just before the closing line, and nothing is removed.
    if (key_start == std::string::npos) key_start = key_end = closing;
    parts.front = std::string(front.substr(0, key_start)) + block + std::string(front.substr(key_end));
  }
  parts.state = NoteParts::Front::readable;
  // Reading again refreshes title, type and tags from the new front matter. The edit is refused
  // when the tags read back differ, as with a duplicate, an empty tag, a leading '#' or blanks
  // around a tag, all of which add_tag changes.
  if (!read_front(inner_yaml(parts.front), parts) || parts.tags != tags)
    return std::unexpected("the tags would not read back");
  return parts;
}

}  // namespace quorvell::engine
