#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvell::engine::testing {

// The front matter at the start of `note` read by a real YAML parser: a mapping of scalars and
// lists of scalars as JSON (every scalar as text, plain "null" as null); nullopt when the note
// has no front matter or it does not parse.
[[nodiscard]] std::optional<nlohmann::json> parse_front_matter(const std::string& note);

}  // namespace quorvell::engine::testing
