/*
 * Decodes the quiz sheet's JSON record. read_quiz_input loads the whole file and decode_quiz_input
 * parses it without exceptions; decode_record and decode_question then pull each field through
 * helpers that throw DecodeError on a missing key or a wrong type. Every failure, from a missing
 * file to one bad question, becomes the same kInvalidQuizJson message, and keys that are not asked
 * for are ignored.
 */
#include "tool/quiz/quiz_input.h"

#include <glib.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace quorvell::quiz {
namespace {

using nlohmann::json;

// Raised inside decoding only; turned into the one error value at the decoder's boundary.
struct DecodeError {};

// Both decoders check that `object` is an object before any lookup reaches here.
const json& member(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) throw DecodeError{};
  return *found;
}

std::string string_member(const json& object, const char* key) {
  const json& value = member(object, key);
  if (!value.is_string()) throw DecodeError{};
  return value.get<std::string>();
}

bool bool_member(const json& object, const char* key) {
  const json& value = member(object, key);
  if (!value.is_boolean()) throw DecodeError{};
  return value.get<bool>();
}

// A JSON number with an exact integral value that fits 64 bits; 3.0 counts, 3.5 and "3" do not.
std::int64_t integer_member(const json& object, const char* key) {
  const json& value = member(object, key);
  // nlohmann keeps non-negative integers as unsigned, so this branch takes the negative ones.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const auto unsigned_value = value.get<std::uint64_t>();
    // 9223372036854775808, one past the largest int64, is rejected here.
    if (unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throw DecodeError{};
    }
    return static_cast<std::int64_t>(unsigned_value);
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // 2^63 is the first double past the range; every double below it in magnitude converts.
    constexpr double kLimit = 9223372036854775808.0;
    // 3.0 passes; NaN fails the equality, infinity and 1e19 fail the range, and -2^63 itself, the
    // smallest int64, is kept.
    if (std::trunc(number) == number && number >= -kLimit && number < kLimit) {
      return static_cast<std::int64_t>(number);
    }
  }
  throw DecodeError{};
}

std::vector<std::string> string_array_member(const json& object, const char* key) {
  const json& value = member(object, key);
  if (!value.is_array()) throw DecodeError{};
  std::vector<std::string> strings;
  strings.reserve(value.size());
  for (const json& element : value) {
    if (!element.is_string()) throw DecodeError{};
    strings.push_back(element.get<std::string>());
  }
  return strings;
}

// Absent and null both mean "not given"; any other type is an error.
std::optional<std::string> optional_string_member(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) throw DecodeError{};
  return found->get<std::string>();
}

QuizPdfQuestion decode_question(const json& object) {
  // Every field is required except diagram_svg and image_path. The first failing read throws, and
  // since all failures give the same message, the order of these reads does not change the result.
  if (!object.is_object()) throw DecodeError{};
  QuizPdfQuestion question;
  question.index = integer_member(object, "index");
  question.type = string_member(object, "type");
  question.stem = string_member(object, "stem");
  question.options = string_array_member(object, "options");
  question.answer = string_member(object, "answer");
  question.explanation = string_member(object, "explanation");
  question.source_ref = string_member(object, "source_ref");
  question.knowledge_point = string_member(object, "knowledge_point");
  question.diagram_svg = optional_string_member(object, "diagram_svg");
  question.image_path = optional_string_member(object, "image_path");
  return question;
}

QuizPdfInput decode_record(const json& object) {
  if (!object.is_object()) throw DecodeError{};
  QuizPdfInput input;
  input.title = string_member(object, "title");
  input.subtitle = string_member(object, "subtitle");
  input.include_answers = bool_member(object, "include_answers");
  const json& questions = member(object, "questions");
  if (!questions.is_array()) throw DecodeError{};
  input.questions.reserve(questions.size());
  // An empty questions array is accepted and gives a quiz with no questions.
  for (const json& question : questions) input.questions.push_back(decode_question(question));
  return input;
}

}  // namespace

std::expected<QuizPdfInput, std::string> decode_quiz_input(std::string_view text) {
  // The parser rejects malformed JSON and invalid UTF-8 inside strings without throwing.
  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) return std::unexpected(std::string(kInvalidQuizJson));
  try {
    // DecodeError is caught here and nowhere else, so no decoding failure leaves as an exception.
    return decode_record(document);
  } catch (const DecodeError&) {
    return std::unexpected(std::string(kInvalidQuizJson));
  }
}

std::expected<QuizPdfInput, std::string> read_quiz_input(const std::filesystem::path& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  // A file that is missing or unreadable gives the same message as bad JSON; no GError is asked
  // for.
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) {
    return std::unexpected(std::string(kInvalidQuizJson));
  }
  // The copy uses the length rather than the terminating NUL, so bytes after an embedded NUL still
  // reach the parser.
  const std::string text(contents, length);
  g_free(contents);
  return decode_quiz_input(text);
}

}  // namespace quorvell::quiz
