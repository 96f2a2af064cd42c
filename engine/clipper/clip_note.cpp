/*
 * Builds a clipping note's whole text: front matter from an ordered JSON object, so keys keep
 * insertion order, then the escaped title as a heading, the source link, takeaways when present,
 * and the article Markdown.
 */
#include "clipper/clip_note.hpp"

#include <nlohmann/json.hpp>

#include "vault/front_matter.hpp"
#include "vault/markdown_text.hpp"

namespace quorvell::engine {

std::string clip_note_text(const ClipNoteParts& parts) {
  nlohmann::ordered_json fields = {{"type", "clipping"},          {"title", parts.title},
                                   {"source", parts.url},         {"host", parts.host},
                                   {"clipped", parts.clipped_at}, {"summary_by", parts.summary.by}};
  // The model key appears only for model summaries, after summary_by; tags always follow.
  if (!parts.summary.model.empty()) fields["model"] = parts.summary.model;
  fields["tags"] = parts.summary.tags;

  std::string text = front_matter(fields) + "\n# " + escaped_markdown_line(parts.title) + "\n\n";
  text += (parts.english ? "Source: " : "来源：") +
          markdown_link(escaped_markdown_line(parts.host), parts.url) + "\n";
  if (!parts.summary.takeaways.empty()) {
    text += parts.english ? "\n## Key takeaways\n\n" : "\n## 核心要点\n\n";
    for (const auto& point : parts.summary.takeaways) {
      text += "- " + escaped_markdown_line(point) + "\n";
    }
  }
  text += parts.english ? "\n## Article\n\n" : "\n## 正文\n\n";
  // The article is appended as is; it must already be escaped Markdown.
  return text + parts.article_markdown + "\n";
}

}  // namespace quorvell::engine
