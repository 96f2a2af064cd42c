#include "tests/support/private_session_bus.h"

#include <cstdlib>

namespace quorvell::testing {
namespace {

GTestDBus* test_bus = nullptr;
// GIO keeps only a weak reference to its shared connection; this one keeps it alive.
GDBusConnection* shared_connection = nullptr;

void stop_bus() {
  // The shared connection ends the process when its bus goes away; that must not happen here.
  if (shared_connection != nullptr) {
    g_dbus_connection_set_exit_on_close(shared_connection, FALSE);
    g_clear_object(&shared_connection);
  }
  // Only stopped: finalising the GTestDBus would wait for every user of the shared connection
  // (libnotify keeps one) to let go, which at exit never happens.
  g_test_dbus_stop(test_bus);
}

}  // namespace

GDBusConnection* private_session_bus() {
  if (test_bus == nullptr) {
    test_bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(test_bus);
    shared_connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    std::atexit(stop_bus);
  }
  return shared_connection;
}

GDBusConnection* connect_private_session_bus() {
  if (private_session_bus() == nullptr) return nullptr;
  return g_dbus_connection_new_for_address_sync(
      g_test_dbus_get_bus_address(test_bus),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

}  // namespace quorvell::testing
