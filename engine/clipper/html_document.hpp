#pragma once

#include <gumbo.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvell::engine {

// How deep elements may nest in a page handed to the parser: the parser's time grows with the
// square of the depth, so a page of a hundred thousand unclosed tags would hold a thread for
// minutes. Real pages stay far below.
inline constexpr std::size_t kPageNestingLimit = 400;

// `html` with the start and end tags that would nest deeper than `limit` left out (their text
// kept). Depth is counted as a browser roughly would: void and self-closing elements, and those
// a sibling closes (p, li, td ...), do not nest; script, style and the like hold no tags.
[[nodiscard]] std::string flatten_deep_nesting(std::string_view html, std::size_t limit);

// A page parsed as HTML5 (UTF-8 in), freed with the object.
class HtmlDocument {
 public:
  explicit HtmlDocument(std::string html);
  ~HtmlDocument();
  HtmlDocument(const HtmlDocument&) = delete;
  HtmlDocument& operator=(const HtmlDocument&) = delete;

  [[nodiscard]] const GumboNode* root() const { return output_->root; }

 private:
  std::string html_;
  GumboOptions options_;
  GumboOutput* output_;
};

// The value of attribute `name` of an element; "" when absent or not an element.
[[nodiscard]] std::string attribute(const GumboNode* node, const char* name);

// True for an element of tag `tag`.
[[nodiscard]] bool is_element(const GumboNode* node, GumboTag tag);

// True for elements that never hold an article's text: scripts, styles, navigation, asides,
// forms and their controls, page headers and footers, embedded frames and media, hidden parts.
[[nodiscard]] bool is_page_furniture(const GumboNode* node);

}  // namespace quorvell::engine
