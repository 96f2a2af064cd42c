#pragma once
// A private D-Bus session bus for the test process, started on first use, so tests never touch
// the desktop's own bus.

#include <gio/gio.h>

namespace quorvell::testing {

// The process's shared session connection (what libraries reach with g_bus_get) on the private
// bus, or nullptr when no bus could be started. Not owned by the caller.
GDBusConnection* private_session_bus();

// A further, separate connection to the same private bus (a "panel" or "desktop" side), owned
// by the caller, or nullptr.
GDBusConnection* connect_private_session_bus();

}  // namespace quorvell::testing
