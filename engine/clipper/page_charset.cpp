/*
 * Chooses a page's character set and converts its body to UTF-8 through iconv. page_charset takes
 * the Content-Type label first, then a byte order mark, then the first <meta> charset within the
 * first 4096 bytes, and passes each label through iconv_name. page_text_utf8 takes that name,
 * removes a matching byte order mark, converts with Converter and passes the result through
 * repair_utf8. When iconv cannot open the name, the bytes are read as UTF-8 instead.
 */
#include "clipper/page_charset.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <utility>

#include "core/utf8.hpp"

namespace quorvell::engine {

namespace {

// How far into a page a <meta> declaration is looked for, as browsers do.
constexpr std::size_t kMetaScanBytes = 4096;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The label ends at the first other character, such as a closing quote, ';' or '>'.
bool label_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' ||
         c == '.';
}

// The label after "charset" at `at` in lower-case `text`: "=", optional blanks and quotes.
std::string label_after(const std::string& text, std::size_t at) {
  // For `charset = "utf-8"` this skips the word, the blanks and the '=' and then the space and
  // quote, and yields "utf-8"; with no '=' the result is "".
  at += std::string_view("charset").size();
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at >= text.size() || text[at] != '=') return "";
  ++at;
  while (at < text.size() && (text[at] == ' ' || text[at] == '"' || text[at] == '\'')) ++at;
  std::size_t end = at;
  while (end < text.size() && label_character(text[end])) ++end;
  return text.substr(at, end - at);
}

std::string meta_label(std::string_view body) {
  // Lower-cased here, so every label reaching iconv_name is lower-case and the alias table can
  // compare exactly.
  const std::string head = lower(body.substr(0, kMetaScanBytes));
  for (std::size_t meta = head.find("<meta"); meta != std::string::npos;
       meta = head.find("<meta", meta + 1)) {
    // The end of this meta tag, or of the scanned text when no '>' follows. A "charset" beyond it
    // belongs to later markup, so this meta is skipped.
    const std::size_t end = std::min(head.find('>', meta), head.size());
    const std::size_t charset = head.find("charset", meta);
    if (charset == std::string::npos || charset > end) continue;
    std::string label = label_after(head, charset);
    if (!label.empty()) return label;
  }
  return "";
}

// The iconv name for a label; UTF-16 declared inside the bytes of a page cannot be right.
std::string iconv_name(const std::string& label, bool declared_in_page) {
  static const std::array<std::pair<std::string_view, std::string_view>, 16> aliases = {{
      {"gb2312", "GB18030"},
      {"gbk", "GB18030"},
      {"x-gbk", "GB18030"},
      {"gb_2312-80", "GB18030"},
      {"csgb2312", "GB18030"},
      {"chinese", "GB18030"},
      {"big5", "BIG5-HKSCS"},
      {"big5-hkscs", "BIG5-HKSCS"},
      {"x-x-big5", "BIG5-HKSCS"},
      {"cn-big5", "BIG5-HKSCS"},
      {"csbig5", "BIG5-HKSCS"},
      {"iso-8859-1", "WINDOWS-1252"},
      {"latin1", "WINDOWS-1252"},
      {"us-ascii", "WINDOWS-1252"},
      {"ascii", "WINDOWS-1252"},
      {"utf8", "UTF-8"},
  }};
  for (const auto& [alias, name] : aliases) {
    if (label == alias) return std::string(name);
  }
  // Prefix match, so "utf-16le" or "utf-16be" from a meta also falls back to UTF-8. Any other
  // label is upper-cased, e.g. "shift_jis" becomes "SHIFT_JIS".
  if (label.empty() || (declared_in_page && label.starts_with("utf-16"))) return "UTF-8";
  std::string name = label;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

std::string header_label(std::string_view content_type) {
  const std::string type = lower(content_type);
  const std::size_t at = type.find("charset");
  // Takes the first "charset" anywhere in the header: "text/html; charset=ISO-8859-1" yields
  // "iso-8859-1", which iconv_name maps to WINDOWS-1252.
  return at == std::string::npos ? "" : label_after(type, at);
}

class Converter {
 public:
  explicit Converter(const std::string& from) : cd_(iconv_open("UTF-8", from.c_str())) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // iconv_open signals failure with (iconv_t)-1; the destructor then skips iconv_close.
  [[nodiscard]] bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Undefined or cut-off sequences become U+FFFD, one byte at a time.
  [[nodiscard]] std::string convert(std::string_view body) {
    std::string out;
    // A starting guess of one and a half times the input; the string still grows past it when
    // needed.
    out.reserve(body.size() + body.size() / 2);
    std::array<char, 16384> chunk;
    char* in = const_cast<char*>(body.data());
    std::size_t in_left = body.size();
    while (in_left > 0) {
      char* write = chunk.data();
      std::size_t room = chunk.size();
      // iconv advances all four counters, so what it wrote before stopping is appended even when
      // it fails.
      const std::size_t done = iconv(cd_, &in, &in_left, &write, &room);
      out.append(chunk.data(), static_cast<std::size_t>(write - chunk.data()));
      // Success, or E2BIG for a full chunk, just loops with a fresh chunk. Any other failure skips
      // one input byte: a body ending in two bytes of a three-byte sequence yields two U+FFFD.
      if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      out += "\xEF\xBF\xBD";
      ++in;
      --in_left;
      // Resets the conversion state after a skipped byte so that a stateful encoding starts clean.
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string page_charset(std::string_view content_type, std::string_view body) {
  // The header label wins, even over a byte order mark in the body.
  if (std::string label = header_label(content_type); !label.empty()) {
    return iconv_name(label, false);
  }
  if (body.starts_with(kUtf8Bom)) return "UTF-8";
  if (body.starts_with("\xFF\xFE")) return "UTF-16LE";
  if (body.starts_with("\xFE\xFF")) return "UTF-16BE";
  return iconv_name(meta_label(body), true);
}

std::string page_text_utf8(std::string_view body, const std::string& charset) {
  // A byte order mark is removed only when the chosen set is UTF-16, e.g. a header saying utf-16
  // with a body starting FF FE.
  if (charset.starts_with("UTF-16") && body.size() >= 2 &&
      (body.starts_with("\xFF\xFE") || body.starts_with("\xFE\xFF"))) {
    body.remove_prefix(2);
  }
  if (charset != "UTF-8") {
    Converter converter(charset);
    // When the converter cannot be opened, control falls through and the bytes are treated as
    // UTF-8.
    if (converter.valid()) return repair_utf8(converter.convert(body));
  }
  if (body.starts_with(kUtf8Bom)) body.remove_prefix(kUtf8Bom.size());
  return repair_utf8(body);
}

}  // namespace quorvell::engine
