#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace quorvell::engine {

// YAML front matter: a "---" line, one "key: value" line per field in order, a "---" line.
// Text is double-quoted with backslashes, quotes, control and line-break characters escaped, so
// any title parses back to itself; lists of text are block lists; numbers, booleans and null
// are plain. Keys are the engine's own names.
[[nodiscard]] std::string front_matter(const nlohmann::ordered_json& fields);

// `text` as one YAML scalar: plain when it is a tag-like word that reads back as that text
// (not a number, boolean or null), else double-quoted.
[[nodiscard]] std::string yaml_scalar(std::string_view text);

// A tag as notes keep it: letters (any script), digits, '-', '_' and '/' only, everything else
// dropped, no leading or trailing '/', at most 100 characters; empty when nothing is left.
[[nodiscard]] std::string clean_tag(std::string_view tag);

// clean_tag of each tag, empties and repeats dropped, first occurrence order kept.
[[nodiscard]] std::vector<std::string> clean_tags(const std::vector<std::string>& tags);

}  // namespace quorvell::engine
