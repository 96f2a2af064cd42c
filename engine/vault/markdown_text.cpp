/*
 * Turns untrusted text and web addresses into Markdown pieces that render literally.
 * escaped_markdown_line folds whitespace, drops control characters and backslash-escapes markup,
 * then escaped_line_start guards a leading list marker. markdown_link puts an already escaped
 * label around the angle-bracket destination from markdown_link_target, or gives the label alone.
 * code_fence picks a fence longer than any backtick run. The functions share no state and can be
 * called in any order.
 */
#include "vault/markdown_text.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace quorvell::engine {

namespace {

// These characters are escaped wherever they appear. '=' and '%' are handled apart, because only
// their doubled form is markup.
bool starts_markup(char c) {
  switch (c) {
    case '\\':
    case '`':
    case '*':
    case '_':
    case '[':
    case ']':
    case '<':
    case '>':
    case '#':
    case '|':
    case '~':
    case '$':
    case '&':
    case '^':
      return true;
    default:
      return false;
  }
}

// A paragraph that starts with "-", "+" or "1." (or "1)") would be a list item: the offset of
// the character that needs a backslash, or npos.
std::size_t list_marker_at(const std::string& text) {
  if (text.empty()) return std::string::npos;
  if (text[0] == '-' || text[0] == '+') return 0;
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  if (digits > 0 && digits < text.size() && (text[digits] == '.' || text[digits] == ')'))
    return digits;
  return std::string::npos;
}

// Built by appending: GCC 12 misreads an insert or a prepend here at -O3 as an overlapping copy.
std::string escaped_line_start(const std::string& text) {
  const std::size_t at = list_marker_at(text);
  if (at == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 1);
  out.append(text, 0, at);
  out += '\\';
  out.append(text, at, std::string::npos);
  return out;
}

}  // namespace

std::string escaped_markdown_line(std::string_view text) {
  std::string out;
  // Reserves room for about one escape per eight characters; a longer result simply grows.
  out.reserve(text.size() + text.size() / 8);
  bool blank = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v' || c == ' ') {
      // A whitespace run becomes one pending blank, written only before the next visible
      // character. It stays false while out is empty, so edge whitespace vanishes: "  a \n b "
      // gives "a b".
      blank = !out.empty();
      continue;
    }
    // Other control characters are dropped without starting a blank.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
    if (blank) out += ' ';
    blank = false;
    // "==" highlights and "%%" hides text in the notes app; one alone is plain text.
    const bool doubled = (c == '=' || c == '%') && i + 1 < text.size() && text[i + 1] == c;
    if (starts_markup(c) || doubled) out += '\\';
    out += c;
  }
  // Checked on the escaped text, which can still start with '-', '+' or a digit because those are
  // never escaped above.
  return escaped_line_start(out);
}

std::string markdown_link_target(std::string_view url) {
  // Any other scheme or a relative path gives "", which markdown_link turns into plain label text.
  const bool web = url.starts_with("http://") || url.starts_with("https://");
  if (!web) return "";
  std::string out = "<";
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '<' || c == '>' || c == '\\') {
      char encoded[4];
      // A refused byte becomes '%' and two uppercase hex digits, e.g. a space becomes "%20"; the
      // buffer holds those three and the terminator. Bytes 0x80 and up pass unchanged, so UTF-8
      // stays intact.
      std::snprintf(encoded, sizeof encoded, "%%%02X", static_cast<unsigned>(byte));
      out += encoded;
    } else {
      out += c;
    }
  }
  return out + ">";
}

std::string code_fence(std::string_view code) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : code) {
    // run counts consecutive backticks and resets on any other character. "a ``` b ````" has a
    // longest run of 4 and gets a five-backtick fence; code without backticks gets three.
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return std::string(std::max<std::size_t>(3, longest + 1), '`');
}

std::string markdown_link(std::string_view escaped_label, std::string_view url) {
  const std::string target = markdown_link_target(url);
  // The label is inserted as given; nothing here escapes it.
  if (target.empty()) return std::string(escaped_label);
  std::string link = "[";
  link.append(escaped_label).append("](").append(target).append(")");
  return link;
}

}  // namespace quorvell::engine
