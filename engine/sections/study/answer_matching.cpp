/*
 * Grades a student's answer against the reference without any service. Both texts are folded first
 * (full-width forms to ASCII, blanks dropped, ASCII lower case) and closing punctuation is
 * trimmed, then compared as one answer by same_single. If that fails, both are split into blanks
 * and compared blank by blank in order. same_single accepts exact text, the same option letter,
 * the same true/false word, or equal numbers.
 */
#include "sections/study/answer_matching.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "sections/study/code_point_text.hpp"
#include "vault/code_points.hpp"

namespace quorvell::engine::study {

namespace {

// Full-width forms as their ASCII counterparts, blanks dropped, letters in lower case.
std::string folded(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t code = next_code_point(text, at);
    // U+FF01 to U+FF5E map onto "!" to "~": full-width "Ａ" (U+FF21) becomes "A", then "a"; "；"
    // becomes ";" and "，" becomes ",".
    if (code >= 0xFF01 && code <= 0xFF5E) code -= 0xFEE0;
    // Every space is dropped, even inside an answer, so "B. 4" becomes "b.4".
    if (code == 0x3000 || code == ' ' || code == '\t' || code == '\n' || code == '\r') continue;
    // Only ASCII is lowered; other letters stay as they are.
    if (code < 0x80) code = static_cast<char32_t>(std::tolower(static_cast<int>(code)));
    append_code_point(out, code);
  }
  return out;
}

// Without the punctuation a sentence or a list ends with.
std::string without_closing(std::string text) {
  // Repeats until a pass trims nothing, so "ok!?." becomes "ok".
  for (bool trimmed = true; trimmed && !text.empty();) {
    trimmed = false;
    for (const std::string_view end : {".", "!", "?", ",", ";", "。", "、"}) {
      if (text.ends_with(end)) {
        text.erase(text.size() - end.size());
        trimmed = true;
      }
    }
  }
  return text;
}

std::optional<double> number_of(const std::string& text) {
  const auto slash = text.find('/');
  auto parse = [](std::string_view part) -> std::optional<double> {
    double value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must parse, so "1.5kg" and "" are not numbers.
    if (error != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
    return value;
  };
  if (slash == std::string::npos) return parse(text);
  const auto top = parse(std::string_view(text).substr(0, slash));
  const auto bottom = parse(std::string_view(text).substr(slash + 1));
  // A zero denominator is not a number: "1/0" gives nullopt, "1/2" gives 0.5.
  if (!top || !bottom || *bottom == 0) return std::nullopt;
  return *top / *bottom;
}

// 1 for a "true" word, 0 for a "false" word, nullopt otherwise.
std::optional<int> truth_of(const std::string& text) {
  // Exact matches on the folded text only, so "TRUE" counts as true, while "true!" does so only
  // once its closing mark has been trimmed.
  for (const std::string_view yes : {"正确", "对", "√", "✓", "✔", "true"}) {
    if (text == yes) return 1;
  }
  for (const std::string_view no : {"错误", "错", "×", "✗", "✘", "false"}) {
    if (text == no) return 0;
  }
  return std::nullopt;
}

// The option letter an answer names ("b", "b.", "b、4"), or nullopt.
std::optional<char> letter_of(const std::string& text) {
  // Only a through f are option letters.
  if (text.empty() || text[0] < 'a' || text[0] > 'f') return std::nullopt;
  if (text.size() == 1) return text[0];
  const std::string_view rest = std::string_view(text).substr(1);
  // After the letter comes one of these marks, so "b.4" names b but "apple" names nothing.
  for (const std::string_view mark : {".", ")", "、", "）", ":"}) {
    if (rest.starts_with(mark)) return text[0];
  }
  return std::nullopt;
}

bool same_single(const std::string& reference, const std::string& student) {
  if (reference == student) return true;
  // A reference that names a letter is matched only by the same letter; truth words and numbers
  // are not tried.
  if (const auto letter = letter_of(reference); letter) return letter_of(student) == letter;
  if (const auto truth = truth_of(reference); truth) return truth_of(student) == truth;
  const auto a = number_of(reference);
  const auto b = number_of(student);
  // Numbers count as equal within 1e-9, e.g. "0.5" and "1/2".
  return a && b && std::fabs(*a - *b) < 1e-9;
}

std::vector<std::string> blanks_of(const std::string& text) {
  std::vector<std::string> blanks;
  std::string current;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    const char32_t code = next_code_point(text, at);
    // Separators include ";" and "," left by folding full-width forms, "、" and "|".
    if (code == ';' || code == ',' || code == 0x3001 /* 、 */ || code == '|') {
      blanks.push_back(without_closing(current));
      current.clear();
    } else {
      // Copies the code point's original bytes, keeping multi-byte characters whole.
      current += text.substr(start, at - start);
    }
  }
  // The last part is always added, so text without separators gives one blank and "a;;b" gives
  // three, the middle one empty.
  blanks.push_back(without_closing(current));
  return blanks;
}

}  // namespace

AnswerMatch match_answer(const std::string& reference, const std::string& student) {
  const std::string expected = without_closing(folded(reference));
  // A reference that is empty after folding, such as only spaces or closing marks, cannot be
  // graded.
  if (expected.empty()) return AnswerMatch::no_reference;
  const std::string given = without_closing(folded(student));
  if (same_single(expected, given)) return AnswerMatch::correct;
  const auto expected_blanks = blanks_of(expected);
  const auto given_blanks = blanks_of(given);
  // Blanks are compared only when the reference has at least two and the student gave the same
  // number: "北京；上海" against "北京、上海" gives two pairs and is correct.
  if (expected_blanks.size() < 2 || expected_blanks.size() != given_blanks.size()) return AnswerMatch::wrong;
  for (std::size_t i = 0; i < expected_blanks.size(); ++i) {
    if (!same_single(expected_blanks[i], given_blanks[i])) return AnswerMatch::wrong;
  }
  return AnswerMatch::correct;
}

}  // namespace quorvell::engine::study
