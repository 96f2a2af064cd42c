// The shell's ten commands, matched by exact name.
#pragma once

#include "commands/dispatcher.h"

namespace quorvell::commands {

// The dispatcher holding every command with its kind, argument keys and body.
[[nodiscard]] Dispatcher make_command_dispatcher();

}  // namespace quorvell::commands
