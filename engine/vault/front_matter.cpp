/*
 * Writes a note's YAML front matter and normalises tags. Field values go through scalar, which
 * double-quotes text. yaml_scalar leaves a word plain only when clean_tag leaves it unchanged, so
 * both depend on tag_character. Both walkers step through the text by code point but copy the
 * original bytes of each kept character.
 */
#include "vault/front_matter.hpp"

#include <algorithm>
#include <cstdio>

#include "core/utf8.hpp"
#include "vault/code_points.hpp"

namespace quorvell::engine {

namespace {

constexpr std::size_t kTagCharacters = 100;

std::string double_quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t offset = 0; offset < text.size();) {
    const std::size_t start = offset;
    const char32_t c = next_code_point(text, offset);
    switch (c) {
      case U'"':
        out += "\\\"";
        continue;
      case U'\\':
        out += "\\\\";
        continue;
      case U'\n':
        out += "\\n";
        continue;
      case U'\t':
        out += "\\t";
        continue;
      case U'\r':
        out += "\\r";
        continue;
      default:
        break;
    }
    // YAML allows neither C0/C1 controls nor the Unicode line separators unescaped, and a
    // byte order mark inside a document confuses readers.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == U'\u2028' || c == U'\u2029' ||
        c == U'\uFEFF') {
      char escaped[12];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
      out += escaped;
      continue;
    }
    out.append(text.substr(start, offset - start));
  }
  return out + "\"";
}

std::string scalar(const nlohmann::ordered_json& value) {
  if (value.is_string()) return double_quoted(value.get_ref<const std::string&>());
  if (value.is_null()) return "null";
  if (value.is_number() || value.is_boolean()) return value.dump();
  // Objects and nested arrays are written as their JSON text inside a quoted string.
  return double_quoted(value.dump());
}

// Letters of any script and digits; what falls in the punctuation, symbol and space blocks does
// not belong in a tag.
bool tag_character(char32_t c) {
  if (c < 0x80)
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
           c == U'-' || c == U'_' || c == U'/';
  // Refuses the C1 controls and the Latin-1 punctuation and symbols, plus × and ÷. The later
  // ranges refuse punctuation and symbol blocks and the specials block. That block holds the
  // U+FFFD that stray bytes decode to, so clean_tag drops those bytes.
  if (c <= 0xBF || c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  if (c >= 0x3000 && c <= 0x303F) return false;
  if (c >= 0xFE30 && c <= 0xFE4F) return false;
  if (c >= 0xFF00 && c <= 0xFF0F) return false;
  if (c >= 0xFF1A && c <= 0xFF20) return false;
  if (c >= 0xFF3B && c <= 0xFF40) return false;
  if (c >= 0xFF5B && c <= 0xFF65) return false;
  if (c >= 0xFFF0 && c <= 0xFFFF) return false;
  return c < 0x1F000;
}

// Words a YAML reader takes for something other than text.
bool yaml_keyword(std::string_view word) {
  static constexpr std::string_view kKeywords[] = {"null", "true", "false", "yes", "no",
                                                   "on",   "off",  "y",     "n",   "~"};
  std::string lower;
  // Only ASCII letters are lowered, so "Yes" and "NULL" match the lower-case list.
  for (char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return std::find(std::begin(kKeywords), std::end(kKeywords), lower) != std::end(kKeywords);
}

}  // namespace

std::string yaml_scalar(std::string_view text) {
  // Text made only of digits and -_.+ could read back as a number, so "2024" or "1.5" is quoted.
  const bool number_like = text.find_first_not_of("0123456789-_.+") == std::string_view::npos;
  if (text.empty() || number_like || yaml_keyword(text) || text.front() == '-' ||
      clean_tag(text) != text) {
    return double_quoted(text);
  }
  return std::string(text);
}

std::string front_matter(const nlohmann::ordered_json& fields) {
  std::string text = "---\n";
  for (const auto& [key, value] : fields.items()) {
    if (!value.is_array()) {
      text += key + ": " + scalar(value) + "\n";
      continue;
    }
    // An empty list needs the flow form, because a key with no items under it reads back as null.
    if (value.empty()) {
      text += key + ": []\n";
      continue;
    }
    text += key + ":\n";
    for (const auto& item : value) text += "  - " + scalar(item) + "\n";
  }
  return text + "---\n";
}

std::string clean_tag(std::string_view tag) {
  std::string kept;
  for (std::size_t offset = 0; offset < tag.size();) {
    const std::size_t start = offset;
    if (tag_character(next_code_point(tag, offset))) kept.append(tag.substr(start, offset - start));
  }
  const auto first = kept.find_first_not_of('/');
  if (first == std::string::npos) return "";
  // Trims slashes from both ends: "//a/b//" becomes "a/b", while "///" already returned empty
  // above.
  kept = kept.substr(first, kept.find_last_not_of('/') - first + 1);
  return utf8_prefix(kept, kTagCharacters);
}

std::vector<std::string> clean_tags(const std::vector<std::string>& tags) {
  std::vector<std::string> cleaned;
  for (const auto& tag : tags) {
    std::string one = clean_tag(tag);
    // Repeats are compared after cleaning, so "Foo!" and "Foo" collapse into one "Foo".
    if (one.empty() || std::find(cleaned.begin(), cleaned.end(), one) != cleaned.end()) continue;
    cleaned.push_back(std::move(one));
  }
  return cleaned;
}

}  // namespace quorvell::engine
