#pragma once

#include <string>

namespace quorvell::engine::study {

// How a student's answer compares with the reference answer, checked offline.
enum class AnswerMatch { correct, wrong, no_reference };

// Compares after folding full-width forms, blanks, closing punctuation and case: option letters
// ("B" and "B. 4"), true/false words (正确/对/√ and 错误/错/×), equal numbers (0.5 and 1/2), and
// several blanks in order (separated by "；", "、", "," and the like). A blank reference answer
// cannot be checked: no_reference.
[[nodiscard]] AnswerMatch match_answer(const std::string& reference, const std::string& student);

}  // namespace quorvell::engine::study
