#pragma once

#include <string>
#include <vector>

namespace quorvell::tool {

// What one run prints on standard output (one JSON line, without the newline) and its exit status.
struct CliOutcome {
  std::string line;
  int exit_status = 0;
};

inline constexpr std::string_view kUsage =
    "Usage: quorvell-ocr <ocr|render-pdf|render-quiz-pdf> <path> [out] [--max-pages N] [--page N]";

// Parses the argument vector (element 0 is the program) and runs the command it names. The usage
// and unknown-command errors exit with 1; every other outcome, failed or not, with 0.
[[nodiscard]] CliOutcome dispatch(std::vector<std::string> args);

}  // namespace quorvell::tool
