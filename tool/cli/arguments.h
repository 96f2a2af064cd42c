#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvell::tool {

// The parsed command line: the whole vector (element 0 is the program), the command, and the
// two options, which are read wherever they stand but not removed from `args`.
struct Arguments {
  std::vector<std::string> args;
  std::string command;
  std::int64_t max_pages = 20;
  std::optional<std::int64_t> single_page;
};

// A whole text of an optional sign and one or more ASCII digits that fits 64 bits; else nothing.
[[nodiscard]] std::optional<std::int64_t> parse_integer(std::string_view text);

// Reads the command and the options of a vector with at least two elements: "--max-pages"
// clamped to 1..60 (default 20), "--page" clamped to 1..120 (default absent); only the first
// occurrence of each counts and a missing or malformed value leaves the default.
[[nodiscard]] Arguments parse_arguments(std::vector<std::string> args);

}  // namespace quorvell::tool
