#pragma once

#include <string>

namespace quorvell::engine {

// Writes one line, prefixed with the local time, to the engine's log (standard output).
void log_line(const std::string& text);

}  // namespace quorvell::engine
