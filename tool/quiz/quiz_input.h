#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvell::quiz {

// One question of a quiz sheet, with the fields the study module stores for it.
struct QuizPdfQuestion {
  std::int64_t index = 0;
  std::string type;
  std::string stem;
  std::vector<std::string> options;
  std::string answer;
  std::string explanation;
  std::string source_ref;
  std::string knowledge_point;
  std::optional<std::string> diagram_svg;
  std::optional<std::string> image_path;
};

// The quiz record the sheet is laid out from.
struct QuizPdfInput {
  std::string title;
  std::string subtitle;
  bool include_answers = false;
  std::vector<QuizPdfQuestion> questions;
};

inline constexpr std::string_view kInvalidQuizJson = "Invalid quiz JSON";

// Decodes a quiz record strictly: every required member present with its exact type.
// Returns "Invalid quiz JSON" for malformed JSON, a missing member or a wrong type.
[[nodiscard]] std::expected<QuizPdfInput, std::string> decode_quiz_input(std::string_view json);

// Reads and decodes the quiz record file; an unreadable file gives "Invalid quiz JSON" too.
[[nodiscard]] std::expected<QuizPdfInput, std::string> read_quiz_input(
    const std::filesystem::path& path);

}  // namespace quorvell::quiz
