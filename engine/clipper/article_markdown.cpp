/*
 * Renders a parsed HTML subtree as Markdown and as matching plain text, and turns a text/plain
 * page into the same two forms. A Renderer walks the Gumbo tree depth first. Inline text collects
 * in one Markdown line and one plain line. Each block element flushes before and after its
 * children, and flush hands the finished paragraph, with any heading or list prefix, to emit. emit
 * picks the separator from the previous block, adds "> " per open blockquote, and builds the plain
 * form with blank lines only. Links and images are resolved against the page URL through libcurl's
 * URL API.
 */
#include "clipper/article_markdown.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "clipper/html_document.hpp"
#include "vault/markdown_text.hpp"

namespace quorvell::engine {

namespace {

// Deeper than the parser ever nests a flattened page; a bound for the walk's own stack.
constexpr int kWalkDepth = 4 * static_cast<int>(kPageNestingLimit);

// The five ASCII blanks; any other code point, such as a no-break space, counts as text.
bool is_blank(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
}

// One deleter type serves both libcurl allocations: the URL handle goes to curl_url_cleanup,
// strings from curl_url_get go to curl_free.
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
  void operator()(char* text) const { curl_free(text); }
};

// `reference` resolved against `base`; "" when it does not resolve.
std::string resolved_url(const std::string& base, const std::string& reference) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return "";
  if (curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), CURLU_URLENCODE) != CURLUE_OK)
    return "";
  char* text = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || text == nullptr) return "";
  // The returned std::string is built from text before owned frees the libcurl buffer at scope
  // exit.
  std::unique_ptr<char, UrlDeleter> owned(text);
  return text;
}

// The raw text below `node`, line breaks kept (for code blocks).
void raw_text(const GumboNode* node, std::string& out, int depth) {
  // Past the depth bound the subtree is silently dropped, keeping recursion bounded on hostile
  // nesting.
  if (depth > kWalkDepth) return;
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
      node->type == GUMBO_NODE_CDATA) {
    out += node->v.text.text;
    return;
  }
  if (node->type != GUMBO_NODE_ELEMENT) return;
  // A <br> becomes a real newline here, so line breaks written as <br> inside <pre> survive in the
  // code block.
  if (is_element(node, GUMBO_TAG_BR)) out += '\n';
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    raw_text(static_cast<const GumboNode*>(children.data[i]), out, depth + 1);
  }
}

// Holds the state of one rendering: the open paragraph in both forms, its prefix, the stack of
// open lists, the quote depth and what the last emitted block was; one instance per walk.
class Renderer {
 public:
  explicit Renderer(std::string page_url) : page_url_(std::move(page_url)) {}

  // Whitespace-only text nodes become a single collapsible space instead of their content;
  // templates are handled like elements, and a furniture element is skipped together with its
  // whole subtree.
  void walk(const GumboNode* node, int depth) {
    if (depth > kWalkDepth) return;
    switch (node->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_CDATA:
        add_text(node->v.text.text);
        return;
      case GUMBO_NODE_WHITESPACE:
        add_space();
        return;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE:
        if (!is_page_furniture(node)) element(node, depth);
        return;
      default:
        return;
    }
  }

  // Flushes the paragraph still open when the walk ends; without this the last paragraph would
  // never reach text_.
  ArticleText finish() {
    flush();
    return std::move(text_);
  }

 private:
  // One open <ul> or <ol>; next is the number the next ordered item gets, starting at 1.
  struct List {
    bool ordered;
    int next = 1;
  };

  void children(const GumboNode* node, int depth) {
    const GumboVector& list = node->v.element.children;
    for (unsigned i = 0; i < list.length; ++i) {
      walk(static_cast<const GumboNode*>(list.data[i]), depth + 1);
    }
  }

  void element(const GumboNode* node, int depth) {
    const GumboTag tag = node->v.element.tag;
    switch (tag) {
      case GUMBO_TAG_H1:
      case GUMBO_TAG_H2:
      case GUMBO_TAG_H3:
      case GUMBO_TAG_H4:
      case GUMBO_TAG_H5:
      case GUMBO_TAG_H6:
        flush();
        // Relies on GUMBO_TAG_H1..H6 being consecutive, so <h3> gives "### ". flush clears
        // prefix_, so the heading text must all land in one paragraph; the closing flush emits it.
        prefix_ = std::string(static_cast<std::size_t>(tag - GUMBO_TAG_H1 + 1), '#') + " ";
        children(node, depth);
        flush();
        return;
      case GUMBO_TAG_UL:
      case GUMBO_TAG_OL:
        flush();
        // Pushed before the children and popped after the closing flush, so nested lists see the
        // right depth in list_marker.
        lists_.push_back({tag == GUMBO_TAG_OL});
        children(node, depth);
        flush();
        lists_.pop_back();
        return;
      case GUMBO_TAG_LI:
        flush();
        // item_ marks the paragraph as a list item so emit joins it to the previous item with a
        // single newline; a nested list inside the item flushes the item's text so far first.
        prefix_ = list_marker();
        item_ = true;
        children(node, depth);
        flush();
        return;
      case GUMBO_TAG_BLOCKQUOTE:
        flush();
        // The counter is lowered only after the closing flush, so the quote's last paragraph is
        // still emitted as quoted.
        ++quotes_;
        children(node, depth);
        flush();
        --quotes_;
        return;
      case GUMBO_TAG_PRE:
        flush();
        // The code block is emitted directly from the raw subtree, bypassing the walk, so its
        // children are never escaped or collapsed.
        code_block(node, depth);
        return;
      case GUMBO_TAG_A:
        link(node, depth);
        return;
      case GUMBO_TAG_IMG:
        image(node);
        return;
      case GUMBO_TAG_BR:
      // Line breaks and table cells only separate words with a space; they start no new Markdown
      // line, so a table row becomes one paragraph.
      case GUMBO_TAG_TD:
      case GUMBO_TAG_TH:
        add_space();
        children(node, depth);
        add_space();
        return;
      case GUMBO_TAG_SPAN:
      case GUMBO_TAG_B:
      case GUMBO_TAG_STRONG:
      case GUMBO_TAG_I:
      case GUMBO_TAG_EM:
      case GUMBO_TAG_U:
      case GUMBO_TAG_S:
      case GUMBO_TAG_SMALL:
      case GUMBO_TAG_SUB:
      case GUMBO_TAG_SUP:
      case GUMBO_TAG_CODE:
      case GUMBO_TAG_KBD:
      case GUMBO_TAG_SAMP:
      case GUMBO_TAG_VAR:
      case GUMBO_TAG_MARK:
      case GUMBO_TAG_ABBR:
      case GUMBO_TAG_CITE:
      case GUMBO_TAG_Q:
      case GUMBO_TAG_TIME:
      case GUMBO_TAG_FONT:
        // Inline formatting is dropped: only the text inside passes through.
        children(node, depth);
        return;
      default:
        // Everything else is a block: what came before ends, and so does what it holds.
        flush();
        children(node, depth);
        flush();
        return;
    }
  }

  // Indent is two spaces per nesting level beyond the first; an <li> outside any list gets "- ".
  // Example: the second item of an <ol> inside a <ul> gets "  2. ", since next++ returns the old
  // value.
  std::string list_marker() {
    const std::string indent(lists_.empty() ? 0 : 2 * (lists_.size() - 1), ' ');
    if (lists_.empty() || !lists_.back().ordered) return indent + "- ";
    return indent + std::to_string(lists_.back().next++) + ". ";
  }

  // Never adds a leading space or a second space in a row, in either form.
  void add_space() {
    if (!line_.empty() && line_.back() != ' ') line_ += ' ';
    if (!plain_line_.empty() && plain_line_.back() != ' ') plain_line_ += ' ';
  }

  // Markdown receives the escaped text; the plain form receives the raw text with each blank run
  // collapsed to one space, and only when the escaped text is not empty. A leading or trailing
  // blank becomes one separating space in both.
  void add_text(const char* raw) {
    const std::string_view text(raw);
    if (text.empty()) return;
    if (is_blank(text.front())) add_space();
    const std::string escaped = escaped_markdown_line(text);
    if (!escaped.empty()) {
      line_ += escaped;
      for (const char c : text) {
        if (is_blank(c)) {
          if (!plain_line_.empty() && plain_line_.back() != ' ') plain_line_ += ' ';
        } else {
          plain_line_ += c;
        }
      }
    }
    if (is_blank(text.back())) add_space();
  }

  void link(const GumboNode* node, int depth) {
    // The label is rendered alone by swapping out line_; plain_line_ is not swapped, so link text
    // still flows into the plain paragraph unchanged.
    const std::string target = resolved_url(page_url_, attribute(node, "href"));
    std::string outer = std::move(line_);
    line_.clear();
    children(node, depth);
    std::string label = std::move(line_);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    line_ = std::move(outer);
    // An anchor with no text, such as one holding only a dropped image, shows its escaped address
    // as the label.
    if (label.empty() && !target.empty()) label = escaped_markdown_line(target);
    line_ += markdown_link(label, target);
  }

  void image(const GumboNode* node) {
    const std::string target = resolved_url(page_url_, attribute(node, "src"));
    // The image is dropped entirely when markdown_link_target rejects the resolved address; the
    // alt text, or "image" when empty, becomes the label after the picture sign.
    if (markdown_link_target(target).empty()) return;
    std::string label = escaped_markdown_line(attribute(node, "alt"));
    add_space();
    line_ += markdown_link("🖼 " + (label.empty() ? std::string("image") : label), target);
    add_space();
  }

  void code_block(const GumboNode* node, int depth) {
    std::string code;
    raw_text(node, code, depth);
    std::string kept;
    for (const char c : code) {
      // Control characters other than newline and tab are dropped; then trailing newlines are cut,
      // and a block of only blanks is not emitted at all.
      if (c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) kept += c;
    }
    while (!kept.empty() && kept.back() == '\n') kept.pop_back();
    if (kept.find_first_not_of(" \n\t") == std::string::npos) return;
    // The fence is derived from the code itself, then the code goes to emit unescaped; the plain
    // form gets the code without the fence.
    const std::string fence = code_fence(kept);
    emit(fence + "\n" + kept + "\n" + fence, kept, false);
  }

  // Ends the paragraph being collected.
  void flush() {
    while (!line_.empty() && line_.back() == ' ') line_.pop_back();
    while (!plain_line_.empty() && plain_line_.back() == ' ') plain_line_.pop_back();
    // An empty paragraph emits nothing, so empty blocks add no blank lines; prefix and item flag
    // are reset even then, so a textless heading or item leaves no trace.
    if (!line_.empty()) emit(prefix_ + line_, plain_line_, item_);
    line_.clear();
    plain_line_.clear();
    prefix_.clear();
    item_ = false;
  }

  // Appends a block: list items of one list stay together, blocks of one quote stay in it.
  void emit(const std::string& markdown, const std::string& plain, bool item) {
    // Separator examples: two items in a row join with "\n"; two paragraphs at quote depth 1 join
    // with "\n> \n" so the quote stays unbroken; everything else, including entering or leaving a
    // quote, gets a blank line.
    std::string quote;
    for (int i = 0; i < quotes_; ++i) quote += "> ";
    if (!text_.markdown.empty()) {
      const bool same_quote = quotes_ == last_quotes_;
      if (item && last_item_ && same_quote) {
        text_.markdown += "\n";
      } else if (quotes_ > 0 && same_quote) {
        text_.markdown += "\n" + quote + "\n";
      } else {
        text_.markdown += "\n\n";
      }
    }
    last_item_ = item;
    last_quotes_ = quotes_;
    std::size_t start = 0;
    // Every line of a multi-line block, such as a code block, gets the quote prefix; the <= bound
    // with the break keeps an empty final segment.
    while (start <= markdown.size()) {
      const std::size_t end = std::min(markdown.find('\n', start), markdown.size());
      text_.markdown += quote + markdown.substr(start, end - start);
      if (end == markdown.size()) break;
      text_.markdown += '\n';
      start = end + 1;
    }
    if (!plain.empty()) {
      if (!text_.plain.empty()) text_.plain += "\n\n";
      text_.plain += plain;
    }
  }

  // line_ and plain_line_ are the open paragraph; quotes_ is the current blockquote depth;
  // last_item_ and last_quotes_ describe the last block emitted and drive emit's separators.
  std::string page_url_;
  ArticleText text_;
  std::string line_;
  std::string plain_line_;
  std::string prefix_;
  std::vector<List> lists_;
  int quotes_ = 0;
  bool item_ = false;
  bool last_item_ = false;
  int last_quotes_ = 0;
};

}  // namespace

ArticleText article_markdown(const GumboNode* node, const std::string& page_url) {
  Renderer renderer(page_url);
  renderer.walk(node, 0);
  return renderer.finish();
}

// Lines of a paragraph are joined with single spaces; a line of only spaces, tabs, CR or FF ends
// it. Example: "a\nb\n\nc" gives markdown "a b\n\nc" after escaping. A paragraph whose escape is
// empty is dropped from both forms.
ArticleText plain_text_article(const std::string& text) {
  ArticleText article;
  std::size_t start = 0;
  std::string paragraph;
  auto end_paragraph = [&] {
    const std::string escaped = escaped_markdown_line(paragraph);
    if (!escaped.empty()) {
      if (!article.markdown.empty()) article.markdown += "\n\n";
      article.markdown += escaped;
      if (!article.plain.empty()) article.plain += "\n\n";
      article.plain += paragraph;
    }
    paragraph.clear();
  };
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (line.find_first_not_of(" \t\r\f") == std::string::npos) {
      end_paragraph();
    } else {
      paragraph += paragraph.empty() ? line : " " + line;
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  end_paragraph();
  return article;
}

}  // namespace quorvell::engine
