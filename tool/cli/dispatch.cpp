/*
 * Routes a command line to one of three commands. dispatch requires at least three elements and
 * parses them once. It then walks a fixed table of name, minimum argument count and runner, and
 * returns the first matching runner's JSON line with status 0.
 */
#include "tool/cli/dispatch.h"

#include <algorithm>
#include <array>
#include <functional>

#include "tool/cli/arguments.h"
#include "tool/cli/records.h"
#include "tool/ocr/run_ocr.h"
#include "tool/quiz/render_quiz_pdf.h"
#include "tool/render/run_render_pdf.h"

namespace quorvell::tool {
namespace {

// render-pdf writes at most this many pages whatever --max-pages says.
constexpr std::int64_t kRenderPageLimit = 12;

struct Command {
  std::string_view name;
  std::size_t min_args;  // including the program and the command
  std::function<std::string(const Arguments&)> run;
};

const std::array<Command, 3>& commands() {
  static const std::array<Command, 3> table{{
      {"ocr", 3, [](const Arguments& a) { return to_json_line(run_ocr(a.args[2], a.max_pages)); }},
      {"render-pdf", 4,
       [](const Arguments& a) {
         // However high --max-pages is, render-pdf draws at most 12 pages, so the default of 20
         // becomes 12.
         return to_json_line(run_render_pdf(
             a.args[2], a.args[3], std::min(a.max_pages, kRenderPageLimit), a.single_page));
       }},
      {"render-quiz-pdf", 4,
       [](const Arguments& a) {
         return to_json_line(quiz::run_render_quiz_pdf(a.args[2], a.args[3]));
       }},
  }};
  // The table is a function-local static, built once on the first call.
  return table;
}

CliOutcome failure(std::string message) {
  return {to_json_line(ocr_failure(0, std::move(message))), 1};
}

}  // namespace

CliOutcome dispatch(std::vector<std::string> args) {
  if (args.size() < 3) return failure(std::string(kUsage));
  const Arguments arguments = parse_arguments(std::move(args));
  for (const Command& command : commands()) {
    // A known name with too few arguments, such as render-pdf without an output path, falls
    // through to the unknown-command failure.
    if (command.name == arguments.command && arguments.args.size() >= command.min_args) {
      return {command.run(arguments), 0};
    }
  }
  return failure("Unknown command: " + arguments.command);
}

}  // namespace quorvell::tool
