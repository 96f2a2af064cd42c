/*
 * Opens the result channel before any work, so only the single result line reaches the real
 * standard output.
 */
#include <string>
#include <vector>

#include "tool/cli/dispatch.h"
#include "tool/cli/result_channel.h"

int main(int argc, char** argv) {
  const auto channel = quorvell::tool::ResultChannel::open();
  const auto outcome = quorvell::tool::dispatch(std::vector<std::string>(argv, argv + argc));
  channel.print_line(outcome.line);
  return outcome.exit_status;
}
