#pragma once

#include <string>
#include <vector>

namespace quorvell::engine {

// What the local rules make of a capture: a one-sentence summary, the suggested conversion
// target (one of the six `target_type` values) and a priority 0 (urgent) to 3.
struct Triage {
  std::string summary;
  std::string suggested_type;
  int priority = 2;
};

// The six `target_type` values an item converts to, in the order the page shows them.
[[nodiscard]] const std::vector<std::string>& inbox_target_types();

// Triage by the local rules: a table of Chinese and English keywords picks the target; without
// a match, a URL or a text over 200 characters is a clipping, anything else a to-do. Urgency
// words raise the priority. The summary is the first sentence, at most 60 characters.
[[nodiscard]] Triage triage_by_rules(const std::string& raw_content);

}  // namespace quorvell::engine
