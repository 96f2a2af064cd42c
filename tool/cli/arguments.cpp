/*
 * Turns the raw argument vector into an Arguments record: parse_arguments takes the command from
 * element 1 and looks up each option with option_value, which finds the first element equal to the
 * name and parses the element after it with parse_integer.
 */
#include "tool/cli/arguments.h"

#include <algorithm>
#include <charconv>

namespace quorvell::tool {
namespace {

// The value following the first occurrence of `name`, parsed as an integer.
std::optional<std::int64_t> option_value(const std::vector<std::string>& args,
                                         std::string_view name) {
  const auto found = std::find(args.begin(), args.end(), name);
  // A name that is absent, or is the last element, has no value, so a trailing "--page" keeps the
  // default.
  if (found == args.end() || std::next(found) == args.end()) return std::nullopt;
  return parse_integer(*std::next(found));
}

}  // namespace

std::optional<std::int64_t> parse_integer(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    digits.remove_prefix(1);
  }
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // from_chars takes a leading minus but no plus, so the plus is dropped here.
  const std::string_view number = text.front() == '+' ? digits : text;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // A run of digits too large for 64 bits fails here and yields nothing.
  if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
  return value;
}

Arguments parse_arguments(std::vector<std::string> args) {
  Arguments parsed;
  parsed.command = args.at(1);
  if (const auto limit = option_value(args, "--max-pages")) {
    // Out-of-range values are pulled into range, not refused: "--max-pages 0" gives 1 and
    // "--max-pages 500" gives 60.
    parsed.max_pages = std::clamp<std::int64_t>(*limit, 1, 60);
  }
  if (const auto page = option_value(args, "--page")) {
    parsed.single_page = std::clamp<std::int64_t>(*page, 1, 120);
  }
  parsed.args = std::move(args);
  return parsed;
}

}  // namespace quorvell::tool
