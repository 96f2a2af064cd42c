/*
 * Picks the main block of an HTML page and its title, then turns the block into markdown with
 * article_markdown. PageSurvey walks the parsed tree once, with a depth limit. It sums visible
 * characters under each element and how many of them sit inside links, skipping the head and page
 * furniture. Along the way it records article and main elements, the body, paragraph scores and
 * title candidates. has_readable_text separately tells whether plain text holds any letter, digit
 * or non-ASCII character.
 */
#include "clipper/article_extract.hpp"

#include <cctype>
#include <unordered_map>
#include <vector>

#include "clipper/html_document.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine {

namespace {

// Nodes deeper than this are ignored and count as zero.
constexpr int kWalkDepth = 4 * static_cast<int>(kPageNestingLimit);
constexpr std::size_t kTitleCharacters = 200;

struct TextCounts {
  std::size_t text = 0;
  std::size_t in_links = 0;
};

// Characters that are not blanks: a length that counts a Chinese character once.
std::size_t visible_characters(std::string_view text) {
  // Skips UTF-8 continuation bytes and bytes up to 0x20, so "中 a" counts 2.
  std::size_t count = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80 && byte > 0x20) ++count;
  }
  return count;
}

// Collapses runs of blanks and control bytes into one space and trims both ends: "  Hello\n\tworld
// " becomes "Hello world", then is cut to 200 characters.
std::string collapsed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) <= 0x20) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return utf8_prefix(out, kTitleCharacters);
}

std::vector<const GumboNode*> element_children(const GumboNode* node) {
  std::vector<const GumboNode*> out;
  // Text nodes have no children, so they give an empty list; an element's list includes its text
  // nodes, which count() relies on.
  if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return out;
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    out.push_back(static_cast<const GumboNode*>(children.data[i]));
  }
  return out;
}

void text_of(const GumboNode* node, std::string& out, int depth) {
  // Depth continues from the caller's, so the same limit applies inside a title or heading.
  if (depth > kWalkDepth) return;
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA ||
      node->type == GUMBO_NODE_WHITESPACE) {
    out += node->v.text.text;
    out += ' ';
    return;
  }
  for (const GumboNode* child : element_children(node)) text_of(child, out, depth + 1);
}

// Counts the text below every element once and keeps what the choice of block needs.
class PageSurvey {
 public:
  explicit PageSurvey(const GumboNode* root) { count(root, 0, false); }

  // The block to clip: see extract_article.
  [[nodiscard]] const GumboNode* article(const GumboNode* root) const {
    // Falls back from the richest article to the richest main, then the best paragraph score, then
    // the body, then the root.
    if (const GumboNode* found = richest(articles_)) return found;
    if (const GumboNode* found = richest(mains_)) return found;
    const GumboNode* densest = nullptr;
    std::size_t best = 0;
    for (const auto& [node, score] : paragraph_scores_) {
      // A strict comparison keeps the first of equal scores; scores are recorded children before
      // parents, so a ties goes to the inner block.
      if (score > best) {
        best = score;
        densest = node;
      }
    }
    if (densest != nullptr) return densest;
    return body_ != nullptr ? body_ : root;
  }

  [[nodiscard]] std::string title() const {
    if (!title_.empty()) return title_;
    if (!og_title_.empty()) return og_title_;
    return first_h1_;
  }

 private:
  [[nodiscard]] const GumboNode* richest(const std::vector<const GumboNode*>& nodes) const {
    const GumboNode* found = nullptr;
    std::size_t most = 0;
    // Strict comparison: among equal counts the first wins, and candidates with no text give null
    // so article() falls through.
    for (const GumboNode* node : nodes) {
      const std::size_t text = counts_.at(node).text;
      if (text > most) {
        most = text;
        found = node;
      }
    }
    return found;
  }

  TextCounts count(const GumboNode* node, int depth, bool in_link) {
    if (depth > kWalkDepth) return {};
    // A text node under an <a> counts wholly as link text; whitespace nodes count nothing.
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) {
      const std::size_t length = visible_characters(node->v.text.text);
      return {length, in_link ? length : 0};
    }
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) return {};
    // Runs when an element is entered, so each title source keeps its first occurrence in document
    // order.
    note_title_sources(node, depth);
    if (is_element(node, GUMBO_TAG_HEAD)) {
      // Only for the title: nothing in the head is article text.
      note_head(node, depth);
      return {};
    }
    // Furniture adds nothing to its parent's counts or scores.
    if (is_page_furniture(node)) return {};
    const bool link = in_link || is_element(node, GUMBO_TAG_A);
    TextCounts total;
    std::size_t paragraphs = 0;
    for (const GumboNode* child : element_children(node)) {
      const TextCounts counted = count(child, depth + 1, link);
      total.text += counted.text;
      total.in_links += counted.in_links;
      // The score counts link-free text of direct p, pre or blockquote children and bare text
      // nodes: two p children of 200 and 100 characters, 50 of them in links, score 250.
      if (holds_paragraph(child)) paragraphs += counted.text - counted.in_links;
    }
    // Every counted element gets an entry, articles and mains included, so richest()'s at() finds
    // them.
    counts_[node] = total;
    if (paragraphs > 0) paragraph_scores_.emplace_back(node, paragraphs);
    if (is_element(node, GUMBO_TAG_ARTICLE) || attribute(node, "role") == "article")
      articles_.push_back(node);
    if (is_element(node, GUMBO_TAG_MAIN) || attribute(node, "role") == "main")
      mains_.push_back(node);
    // If a page has several body elements, the last one reached is kept.
    if (is_element(node, GUMBO_TAG_BODY)) body_ = node;
    return total;
  }

  static bool holds_paragraph(const GumboNode* node) {
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_CDATA) return true;
    return is_element(node, GUMBO_TAG_P) || is_element(node, GUMBO_TAG_PRE) ||
           is_element(node, GUMBO_TAG_BLOCKQUOTE);
  }

  void note_head(const GumboNode* node, int depth) {
    if (depth > kWalkDepth) return;
    note_title_sources(node, depth);
    for (const GumboNode* child : element_children(node)) note_head(child, depth + 1);
  }

  void note_title_sources(const GumboNode* node, int depth) {
    // Each title source is filled only once, from the first matching element.
    if (title_.empty() && is_element(node, GUMBO_TAG_TITLE)) {
      std::string text;
      text_of(node, text, depth);
      title_ = collapsed(text);
    }
    if (og_title_.empty() && is_element(node, GUMBO_TAG_META) &&
        attribute(node, "property") == "og:title") {
      og_title_ = collapsed(attribute(node, "content"));
    }
    if (first_h1_.empty() && is_element(node, GUMBO_TAG_H1)) {
      std::string text;
      text_of(node, text, depth);
      first_h1_ = collapsed(text);
    }
  }

  std::unordered_map<const GumboNode*, TextCounts> counts_;
  std::vector<std::pair<const GumboNode*, std::size_t>> paragraph_scores_;
  std::vector<const GumboNode*> articles_;
  std::vector<const GumboNode*> mains_;
  const GumboNode* body_ = nullptr;
  std::string title_;
  std::string og_title_;
  std::string first_h1_;
};

}  // namespace

Article extract_article(std::string html, const std::string& page_url) {
  const HtmlDocument document(std::move(html));
  const PageSurvey survey(document.root());
  return {survey.title(), article_markdown(survey.article(document.root()), page_url)};
}

bool has_readable_text(const std::string& plain) {
  // Answers true at the first ASCII letter or digit, or at a lead byte of 0xC2 or above that does
  // not start U+FFFD. Continuation bytes are skipped, so "\xEF\xBF\xBD !" is false.
  for (std::size_t offset = 0; offset < plain.size(); ++offset) {
    const auto byte = static_cast<unsigned char>(plain[offset]);
    if (std::isalnum(byte)) return true;
    // A character beyond ASCII other than U+FFFD (EF BF BD), which marks undecodable bytes.
    if (byte >= 0xC2 && !(plain.compare(offset, 3, "\xEF\xBF\xBD") == 0)) return true;
  }
  return false;
}

}  // namespace quorvell::engine
