#pragma once

#include <string>

#include "clipper/clip_summary.hpp"

namespace quorvell::engine {

// What a clipping's note is made of.
struct ClipNoteParts {
  std::string title;
  // The address the page came from (after redirects).
  std::string url;
  std::string host;
  // ISO time of the clip.
  std::string clipped_at;
  ClipSummary summary;
  // The article as Markdown, already escaped.
  std::string article_markdown;
  // Headings in English instead of Chinese.
  bool english = false;
};

// The note's text: quoted YAML front matter (type, title, source, host, clipped, summary_by,
// model, tags), the escaped title as a heading, a link to the source, the takeaways and the
// article.
[[nodiscard]] std::string clip_note_text(const ClipNoteParts& parts);

}  // namespace quorvell::engine
