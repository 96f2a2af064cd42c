#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quorvell::engine {

// A request target split into its decoded path and query parameters.
struct Target {
  std::string path;
  std::map<std::string, std::string> query;
};

// Decodes %XX escapes (and '+' as a blank when `plus_is_space`); nullopt for a broken escape or
// an encoded NUL.
[[nodiscard]] std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space);

// Every byte of `text` but letters, digits and "-._~" as %XX, so that it is one path segment
// or query value whatever it holds.
[[nodiscard]] std::string percent_encode(std::string_view text);

// Splits "/path?a=1&b=2" and decodes both parts; nullopt when either is malformed.
[[nodiscard]] std::optional<Target> parse_target(std::string_view target);

}  // namespace quorvell::engine
