#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quorvell::engine::study {

// A material's text as generation reads it.
struct SourceText {
  std::string material_id;
  std::string title;
  // A fallback knowledge point: the material's first topic, else its subject.
  std::string topic;
  std::string text;
};

// Original questions cut out of worksheet texts, for a quiz made without a model: a question
// starts at a numbered line ("3.", "3、", "(3)", "（3）"), a heading line ("一、选择题") gives the
// type of those below it, lines starting with option letters ("A. 3  B. 4") give the options,
// and "[第N页]" lines the page. Each question keeps its source (`source_material_id`,
// `source_page`, `source_ref` "《title》第N页"). At most `count`, in the order of the texts.
[[nodiscard]] std::vector<nlohmann::json> extract_questions(const std::vector<SourceText>& sources, std::size_t count);

}  // namespace quorvell::engine::study
