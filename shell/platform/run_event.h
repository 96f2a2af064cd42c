// Application-level events delivered to the run-event handler on the event-loop thread.
#pragma once

#include <string>
#include <vector>

namespace quorvell::platform {

enum class RunEventKind {
  Ready,          // the loop runs; the setup step has run
  Reopen,         // the program was launched again while running
  ExitRequested,  // an exit was asked for; the loop ends next
  Exit,           // the loop is about to end
};

struct RunEvent {
  RunEventKind kind = RunEventKind::Ready;
  int exit_code = 0;                   // ExitRequested and Exit
  std::vector<std::string> arguments;  // Reopen: the second launch's command line, program first
};

}  // namespace quorvell::platform
