#pragma once
// Helpers for tests that talk D-Bus: a main-loop pump and plain calls with readable failures.

#include <gio/gio.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quorvell::testing {

// Runs the default main context until `done` holds or `limit` passes; returns whether it held.
bool pump_until(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

// Calls `method` and returns its reply, or nullptr with the error text in `error` when it fails.
GVariant* call(GDBusConnection* connection, const std::string& service, const std::string& path,
               const std::string& interface, const std::string& method, GVariant* parameters,
               std::string* error = nullptr);

// Reads one property through org.freedesktop.DBus.Properties.Get (the inner value), or nullptr.
GVariant* get_property(GDBusConnection* connection, const std::string& service,
                       const std::string& path, const std::string& interface,
                       const std::string& name);

// The title text of a StatusNotifierItem's ToolTip property, or "<none>" when unreadable.
std::string item_tooltip(GDBusConnection* connection, const std::string& service);

// The top level of a com.canonical.dbusmenu menu, in order: each entry's id with its label, or
// with "separator" for a separator. Empty when the menu cannot be read.
std::vector<std::pair<int, std::string>> menu_entries(GDBusConnection* connection,
                                                      const std::string& service,
                                                      const std::string& path);

// Takes the first name of a watcher or notification service, serving `xml` at `path` with
// `vtable`; fails the test when the name cannot be had.
guint own_service(GDBusConnection* connection, const std::string& name, const std::string& path,
                  const char* xml, const GDBusInterfaceVTable* vtable, gpointer data);

// Undoes `own_service`: unregisters the object and gives the name back.
void release_service(GDBusConnection* connection, guint object_id, const std::string& name);

}  // namespace quorvell::testing
