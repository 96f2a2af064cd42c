// The slot for the engine child process that the shell starts itself, registered as application
// state at start. Its content and lock come with the engine supervisor.
#pragma once

namespace quorvell::daemon_health {

struct SidecarState {};

}  // namespace quorvell::daemon_health
