#pragma once

#include <string>

#include "clipper/article_markdown.hpp"

namespace quorvell::engine {

// The readable part of a web page.
struct Article {
  // The page's <title>, else its og:title, else its first <h1>; blanks collapsed; may be empty.
  std::string title;
  ArticleText text;
};

// The article of an HTML page (UTF-8): the <article> with the most text, else the <main>, else
// the densest block (the element whose own paragraphs hold the most text outside links), else
// the whole body; page furniture (is_page_furniture) left out.
[[nodiscard]] Article extract_article(std::string html, const std::string& page_url);

// True when `plain` holds a letter or a digit of any script.
[[nodiscard]] bool has_readable_text(const std::string& plain);

}  // namespace quorvell::engine
