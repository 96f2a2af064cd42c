#pragma once

#include <optional>
#include <string>
#include <vector>

#include "llm/model_gateway.hpp"

namespace quorvell::engine {

// What a clipping's note says about the article.
struct ClipSummary {
  // Up to three plain-text points (page or model text: escape before writing Markdown).
  std::vector<std::string> takeaways;
  // Clean tags (see clean_tag), at most five.
  std::vector<std::string> tags;
  // "model" or "local_rules".
  std::string by;
  // The model that wrote it; empty for the local rules.
  std::string model;
};

// The most characters of an article a model reads.
inline constexpr std::size_t kSummaryInputCharacters = 12000;

// The article's summary by the model routed for "clipper_summary" (three takeaways in Chinese,
// or in English when `english`, and up to five tags; 60 s at most), else by the local rules:
// its first three sentences and the tags "clipping" and the host. The model reads the article
// as material, and only the takeaways' text and the tags of its answer are used.
[[nodiscard]] ClipSummary summarise_clipping(llm::ModelGateway& gateway, const std::string& title,
                                             const std::string& plain, const std::string& host,
                                             bool english);

// The summary in a model's answer: a JSON object (alone or among other text) with a list
// `takeaways` and a list `tags`; nullopt when it holds no takeaway.
[[nodiscard]] std::optional<ClipSummary> summary_from_answer(const std::string& answer);

// The local rules' summary: the first three sentences of `plain`, tags "clipping" and `host`.
[[nodiscard]] ClipSummary summary_by_rules(const std::string& plain, const std::string& host);

}  // namespace quorvell::engine
