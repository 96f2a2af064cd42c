/*
 * Prepares raw page markup for the Gumbo parser and answers questions about the nodes the parser
 * produces. flatten_deep_nesting makes one pass over the text, tracking a rough element depth and
 * dropping start and end tags beyond the limit. Text, comments and the bodies of raw-text elements
 * pass through whole. HtmlDocument flattens its input, keeps the flattened text as a member and
 * parses that buffer, so the text outlives the parse output freed in the destructor. attribute,
 * is_element and is_page_furniture inspect single Gumbo nodes and treat a null or non-element node
 * as having nothing.
 */
#include "clipper/html_document.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvell::engine {

namespace {

// Linear, exact and case-sensitive search, so callers pass names already lower-cased by
// lower_name.
bool name_in(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements without content, and those a sibling or parent closes implicitly.
bool does_not_nest(std::string_view name) {
  // Treated as depth-neutral: their start tags never raise the depth and their end tags never
  // lower it, so "<p><p><p>" adds nothing to the count.
  return name_in(name, {"area", "base", "br",     "col",    "embed", "hr",  "img",    "input",
                        "link", "meta", "param",  "source", "track", "wbr", "p",      "li",
                        "dt",   "dd",   "option", "tr",     "td",    "th",  "keygen", "image"});
}

// Elements whose content is text up to their own end tag.
bool holds_raw_text(std::string_view name) {
  // The body of such an element is copied unchanged up to its end tag, so a "<div>" inside a
  // script never counts toward the depth.
  return name_in(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed",
                        "noframes", "noscript", "plaintext"});
}

// Advances `at` past the name it reads. It returns "" when the first character cannot start a
// name, as after "<!" or in "a < b".
std::string lower_name(std::string_view html, std::size_t& at) {
  std::string name;
  while (at < html.size() && (std::isalnum(static_cast<unsigned char>(html[at])) ||
                              html[at] == '-' || html[at] == ':')) {
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[at])));
    ++at;
  }
  return name;
}

// The offset just past the '>' that ends the tag whose attributes start at `at`, quotes
// respected; the end of `html` when there is none.
std::size_t tag_end(std::string_view html, std::size_t at) {
  // `quote` holds the open quote character, or 0 outside quotes, so the '>' in title="a>b" does
  // not end the tag; an unclosed quote runs to the end.
  char quote = 0;
  for (; at < html.size(); ++at) {
    const char c = html[at];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return at + 1;
    }
  }
  return html.size();
}

// The offset of "</name" (any case) at or after `at`, or the end of `html`.
std::size_t raw_text_end(std::string_view html, std::size_t at, const std::string& name) {
  // Each "</" is tested by reading the whole name after it: "</SCRIPT" matches "script", but
  // "</scripts" does not.
  for (std::size_t open = html.find("</", at); open != std::string_view::npos;
       open = html.find("</", open + 2)) {
    std::size_t after = open + 2;
    if (lower_name(html, after) == name) return open;
  }
  return html.size();
}

}  // namespace

// A start tag raises the depth and is kept only when the new depth is at most `limit`; an end tag
// is kept only when the depth before lowering is. With limit 2,
// "<div><div><div>x</div></div></div>" reaches depths 1, 2 and 3, so the third start tag and the
// first end tag are dropped and "<div><div>x</div></div>" remains.
std::string flatten_deep_nesting(std::string_view html, std::size_t limit) {
  std::string out;
  out.reserve(html.size());
  std::size_t depth = 0;
  std::size_t at = 0;
  while (at < html.size()) {
    const std::size_t open = html.find('<', at);
    if (open == std::string_view::npos) break;
    out.append(html.substr(at, open - at));
    at = open;
    // A comment is copied whole, so tags inside it are never counted; an unterminated comment runs
    // to the end of the page.
    if (html.substr(at, 4) == "<!--") {
      const std::size_t close = html.find("-->", at + 4);
      const std::size_t end = close == std::string_view::npos ? html.size() : close + 3;
      out.append(html.substr(at, end - at));
      at = end;
      continue;
    }
    const bool closing = html.substr(at, 2) == "</";
    std::size_t name_at = at + (closing ? 2 : 1);
    const std::string name = lower_name(html, name_at);
    // Not a tag, as in "a < b" or "<!DOCTYPE": the '<' alone is emitted, and scanning resumes just
    // after it, so the rest is copied as text.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) {
      out += '<';
      ++at;
      continue;
    }
    const std::size_t end = tag_end(html, name_at);
    const std::string_view tag = html.substr(at, end - at);
    if (closing) {
      // A stray end tag at depth 0, or one for a non-nesting or raw-text element, is copied
      // without touching the depth.
      if (!does_not_nest(name) && !holds_raw_text(name) && depth > 0) {
        if (depth <= limit) out.append(tag);
        --depth;
      } else {
        out.append(tag);
      }
    } else if (holds_raw_text(name)) {
      // Copies the start tag and body up to but not including "</name"; the next round then meets
      // that end tag and copies it unchanged.
      const std::size_t text_end = raw_text_end(html, end, name);
      out.append(html.substr(at, text_end - at));
      at = text_end;
      continue;
    } else if (does_not_nest(name) || tag.ends_with("/>")) {
      out.append(tag);
    } else {
      // The depth rises even when the tag is dropped, so its matching end tag lowers it again.
      ++depth;
      if (depth <= limit) out.append(tag);
    }
    at = end;
  }
  if (at < html.size()) out.append(html.substr(at));
  return out;
}

HtmlDocument::HtmlDocument(std::string html)
    : html_(flatten_deep_nesting(html, kPageNestingLimit)), options_(kGumboDefaultOptions) {
  // Each recorded parse error copies the stack of open elements: none are kept.
  options_.max_errors = 0;
  // Parses the member html_, not the parameter, so the buffer given to Gumbo lives as long as
  // output_.
  output_ = gumbo_parse_with_options(&options_, html_.data(), html_.size());
}

HtmlDocument::~HtmlDocument() {
  // Freed with the same options the parse used.
  gumbo_destroy_output(&options_, output_);
}

std::string attribute(const GumboNode* node, const char* name) {
  // Returns "" both for a missing attribute and for an empty value, so callers cannot tell them
  // apart.
  if (node == nullptr || node->type != GUMBO_NODE_ELEMENT) return "";
  const GumboAttribute* found = gumbo_get_attribute(&node->v.element.attributes, name);
  return found == nullptr ? "" : found->value;
}

bool is_element(const GumboNode* node, GumboTag tag) {
  return node != nullptr && node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

bool is_page_furniture(const GumboNode* node) {
  if (node == nullptr || node->type != GUMBO_NODE_ELEMENT) return false;
  static constexpr std::array kFurniture = {
      GUMBO_TAG_SCRIPT,   GUMBO_TAG_STYLE,  GUMBO_TAG_NOSCRIPT, GUMBO_TAG_TEMPLATE,
      GUMBO_TAG_NAV,      GUMBO_TAG_ASIDE,  GUMBO_TAG_FORM,     GUMBO_TAG_HEADER,
      GUMBO_TAG_FOOTER,   GUMBO_TAG_IFRAME, GUMBO_TAG_SVG,      GUMBO_TAG_MATH,
      GUMBO_TAG_BUTTON,   GUMBO_TAG_SELECT, GUMBO_TAG_INPUT,    GUMBO_TAG_TEXTAREA,
      GUMBO_TAG_OBJECT,   GUMBO_TAG_EMBED,  GUMBO_TAG_CANVAS,   GUMBO_TAG_VIDEO,
      GUMBO_TAG_AUDIO,    GUMBO_TAG_HEAD,   GUMBO_TAG_MENU,     GUMBO_TAG_LABEL,
      GUMBO_TAG_FIELDSET,
  };
  const GumboTag tag = node->v.element.tag;
  if (std::find(kFurniture.begin(), kFurniture.end(), tag) != kFurniture.end()) return true;
  // Any hidden attribute counts, whatever its value, while aria-hidden counts only when it is
  // exactly the lower-case "true". Only this node is judged, never its ancestors.
  if (gumbo_get_attribute(&node->v.element.attributes, "hidden") != nullptr) return true;
  if (attribute(node, "aria-hidden") == "true") return true;
  const std::string role = attribute(node, "role");
  return role == "navigation" || role == "complementary" || role == "banner" ||
         role == "contentinfo" || role == "search";
}

}  // namespace quorvell::engine
