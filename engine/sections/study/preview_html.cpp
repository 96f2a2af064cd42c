/*
 * Builds a standalone HTML page that shows a title and plain text, escaping every piece of text
 * and splitting the text into one paragraph per line.
 */
#include "sections/study/preview_html.hpp"

#include "core/utf8.hpp"

namespace quorvell::engine::study {

namespace {

// Repairs invalid UTF-8 first, then replaces each of the five HTML-significant characters with its
// entity.
std::string escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : repair_utf8(text)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string preview_html(const std::string& title, const std::string& text) {
  std::string html =
      "<!doctype html><html><head><meta charset=\"utf-8\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
      "<title>" + escaped(title) + "</title><style>"
      "body{margin:0;padding:24px;font:15px/1.7 system-ui,'Noto Sans CJK SC',sans-serif;color:#1e293b;background:#fff}"
      "h1{font-size:18px;margin:0 0 16px}p{margin:0 0 6px;white-space:pre-wrap;word-break:break-word}"
      "</style></head><body><h1>" + escaped(title) + "</h1>";
  std::size_t start = 0;
  // Using <= makes empty text give one blank paragraph, and a trailing newline give a final one:
  // "a\n" yields <p>a</p><p>&nbsp;</p>.
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // A blank line becomes a non-breaking space, so its empty paragraph keeps its height.
    html += trim_blanks(line).empty() ? "<p>&nbsp;</p>" : "<p>" + escaped(line) + "</p>";
    start = end + 1;
  }
  return html + "</body></html>";
}

}  // namespace quorvell::engine::study
