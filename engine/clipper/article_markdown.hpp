#pragma once

#include <gumbo.h>

#include <string>

namespace quorvell::engine {

// An article's text in two forms.
struct ArticleText {
  // Markdown: headings, paragraphs, lists, quotes, code blocks; links and images as plain
  // links to http(s) addresses; every piece of page text escaped, never markup.
  std::string markdown;
  // The same text without markup, blocks separated by a blank line.
  std::string plain;
};

// The article below `node`, page furniture (see is_page_furniture) left out; relative links
// resolved against `page_url`.
[[nodiscard]] ArticleText article_markdown(const GumboNode* node, const std::string& page_url);

// Plain `text` (a text/plain page) as an article: blank lines separate paragraphs.
[[nodiscard]] ArticleText plain_text_article(const std::string& text);

}  // namespace quorvell::engine
