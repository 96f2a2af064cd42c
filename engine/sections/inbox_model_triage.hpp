#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "llm/chat_request.hpp"
#include "sections/inbox_rules.hpp"

namespace quorvell::engine {

// Longest part of a capture a model reads, in characters.
inline constexpr std::size_t kTriageInputCharacters = 8000;

// The messages that ask a model to sort a capture: one JSON object with `summary`,
// `suggested_type` (one of the six conversion targets) and `priority` 0-3. The capture goes in
// as data, cut to kTriageInputCharacters.
[[nodiscard]] std::vector<llm::ChatMessage> triage_prompt(const std::string& raw_content);

// The triage in a model's answer: the first JSON object in it (fenced or not) with a non-blank
// summary (cut to a short line), a known target and a priority 0-3; nullopt for anything else.
[[nodiscard]] std::optional<Triage> triage_from_answer(std::string_view answer);

}  // namespace quorvell::engine
