#pragma once

#include <string>
#include <vector>

namespace quorvell::tool::testing {

// What a finished child process left behind.
struct ProgramRun {
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 when it did not exit normally
};

// Runs `program` with `args` (without the program name) in `working_dir`, standard input from
// /dev/null, this process's environment plus `extra_env` ("NAME=value", taking precedence), and
// collects both output streams.
[[nodiscard]] ProgramRun run_program(const std::string& program,
                                     const std::vector<std::string>& args,
                                     const std::string& working_dir = ".",
                                     const std::vector<std::string>& extra_env = {});

// The path of the quorvell-ocr program under test.
[[nodiscard]] std::string ocr_program();

}  // namespace quorvell::tool::testing
