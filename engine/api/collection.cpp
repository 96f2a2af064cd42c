/*
 * Checks what a client sends against a collection's field declarations and turns it into the
 * values to store. validate_new_record and validate_changes walk the declared fields in order and
 * pick the ones a client may set. Each sent value goes to checked_value, which checks null, type,
 * bounds, length and choices. The first refused field ends the walk with a 400 naming it.
 */
#include "api/collection.hpp"

#include <algorithm>
#include <sstream>

#include "core/utf8.hpp"

namespace quorvell::engine {

// Linear search; with two fields of one name the first wins.
const Field* Collection::field(const std::string& name) const {
  for (const auto& f : fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

namespace {

ApiError field_error(const Field& field, const std::string& zh, const std::string& en) {
  return bad_request({"字段 " + field.name + " " + zh, "Field " + field.name + " " + en});
}

bool type_matches(FieldType type, const nlohmann::json& value) {
  switch (type) {
    case FieldType::text:
      return value.is_string();
    case FieldType::integer:
      // A JSON float such as 3.0 is not an integer here, while number accepts both kinds.
      return value.is_number_integer();
    case FieldType::number:
      return value.is_number();
    case FieldType::boolean:
      return value.is_boolean();
    case FieldType::json:
      return true;
  }
  return false;
}

std::pair<std::string, std::string> type_names(FieldType type) {
  switch (type) {
    case FieldType::text:
      return {"文本", "text"};
    case FieldType::integer:
      return {"整数", "a whole number"};
    case FieldType::number:
      return {"数字", "a number"};
    case FieldType::boolean:
      return {"true 或 false", "true or false"};
    case FieldType::json:
      return {"JSON", "JSON"};
  }
  return {"", ""};
}

// Default stream formatting keeps six significant digits, so a bound of 1000000 reads as 1e+06 and
// 0.5 as 0.5.
std::string number_text(double number) {
  std::ostringstream text;
  text << number;
  return text.str();
}

// The number when it lies within the field's bounds.
std::expected<nlohmann::json, ApiError> bounded(const Field& field, nlohmann::json value) {
  const double number = value.get<double>();
  // Integers are compared as doubles, and only the bounds the field declares are checked.
  if ((field.min_value && number < *field.min_value) || (field.max_value && number > *field.max_value)) {
    const std::string low = field.min_value ? number_text(*field.min_value) : "";
    const std::string high = field.max_value ? number_text(*field.max_value) : "";
    // The message names both ends, or only the one that is declared.
    if (field.min_value && field.max_value) {
      return std::unexpected(field_error(field, "必须在 " + low + " 到 " + high + " 之间。",
                                         "must be between " + low + " and " + high + "."));
    }
    if (field.min_value) return std::unexpected(field_error(field, "不能小于 " + low + "。", "must be at least " + low + "."));
    return std::unexpected(field_error(field, "不能大于 " + high + "。", "must be at most " + high + "."));
  }
  return value;
}

// The value to store for one sent field, or the reason it is refused.
std::expected<nlohmann::json, ApiError> checked_value(const Field& field, nlohmann::json value) {
  if (value.is_null()) {
    // A required field may never be null, even when it is marked nullable.
    if (!field.nullable || field.required) return std::unexpected(field_error(field, "不能为空。", "must not be empty."));
    return value;
  }
  if (!type_matches(field.type, value)) {
    auto [zh, en] = type_names(field.type);
    return std::unexpected(field_error(field, "必须是" + zh + "。", "must be " + en + "."));
  }
  if (field.type == FieldType::integer || field.type == FieldType::number) return bounded(field, std::move(value));
  if (field.type != FieldType::text) return value;
  std::string text = value.get<std::string>();
  // Trimming changes the stored text. The blank check below trims a copy, so a required field
  // without trim still refuses all-blank text but keeps its blanks otherwise.
  if (field.trim) text = trim_blanks(text);
  if (field.required && trim_blanks(text).empty()) {
    return std::unexpected(field_error(field, "不能为空。", "must not be empty."));
  }
  // Length is counted in characters after any trimming, not in bytes.
  if (character_count(text) > field.max_length) {
    return std::unexpected(field_error(field, "不能超过 " + std::to_string(field.max_length) + " 个字符。",
                                       "must be at most " + std::to_string(field.max_length) + " characters."));
  }
  // Choices must match the whole text exactly, case included.
  if (!field.choices.empty() &&
      std::find(field.choices.begin(), field.choices.end(), text) == field.choices.end()) {
    std::string listed;
    for (const auto& choice : field.choices) listed += (listed.empty() ? "" : ", ") + choice;
    return std::unexpected(field_error(field, "必须是以下之一：" + listed + "。", "must be one of: " + listed + "."));
  }
  return text;
}

}  // namespace

std::expected<nlohmann::json, ApiError> validate_new_record(const std::vector<Field>& fields,
                                                            const nlohmann::json& body) {
  nlohmann::json record = nlohmann::json::object();
  for (const auto& field : fields) {
    auto sent = body.find(field.name);
    // Engine-only fields never take a client's value. Absent and engine-only fields alike get the
    // default, or fail when required.
    if (field.access == FieldAccess::engine_only || sent == body.end()) {
      if (field.required) return std::unexpected(field_error(field, "不能为空。", "must not be empty."));
      record[field.name] = field.default_value;
      continue;
    }
    // create_only fields are accepted here, unlike in validate_changes.
    auto value = checked_value(field, *sent);
    if (!value) return std::unexpected(value.error());
    record[field.name] = std::move(*value);
  }
  return record;
}

std::expected<nlohmann::json, ApiError> validate_changes(const std::vector<Field>& fields,
                                                         const nlohmann::json& body) {
  nlohmann::json changes = nlohmann::json::object();
  for (const auto& field : fields) {
    // create_only and engine_only fields are dropped silently rather than refused.
    if (field.access != FieldAccess::writable) continue;
    auto sent = body.find(field.name);
    // Absent fields stay unchanged, so on update required only stops null or blank text.
    if (sent == body.end()) continue;
    auto value = checked_value(field, *sent);
    if (!value) return std::unexpected(value.error());
    changes[field.name] = std::move(*value);
  }
  return changes;
}

}  // namespace quorvell::engine
