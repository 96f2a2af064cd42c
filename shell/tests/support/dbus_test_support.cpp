/*
 * Test helpers that let one process act as both D-Bus client and service. pump_until drives the
 * default main context, and call makes an asynchronous method call and pumps until its callback
 * fires. get_property, item_tooltip and menu_entries build on call to unwrap replies from the
 * properties, StatusNotifierItem and dbusmenu interfaces. own_service and release_service export
 * an object from introspection XML and take or drop a bus name, reporting problems as gtest
 * failures instead of returning them.
 */
#include "tests/support/dbus_test_support.h"

#include <gtest/gtest.h>

namespace quorvell::testing {

bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // `done` is asked once per round and its last answer returned: a condition that holds only for
  // a moment (a connection seen open) must not be asked again and reported as never met.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // done is checked before the deadline, so a condition already met returns true even with a zero
  // limit.
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Runs one non-blocking iteration of the default context. When nothing was dispatched, a 2 ms
    // sleep keeps the loop from spinning.
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
}

GVariant* call(GDBusConnection* connection, const std::string& service, const std::string& path,
               const std::string& interface, const std::string& method, GVariant* parameters,
               std::string* error) {
  // An asynchronous call pumped here, so that a service living in this same process can answer.
  struct Outcome {
    bool finished = false;
    GVariant* reply = nullptr;
    std::string error;
  } outcome;
  // The 5000 ms timeout bounds the call. The caller owns the reply, which is nullptr on failure,
  // and the message is copied into error when error is given.
  g_dbus_connection_call(
      connection, service.c_str(), path.c_str(), interface.c_str(), method.c_str(), parameters,
      nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Outcome*>(data);
        GError* failure = nullptr;
        out->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure);
        if (failure != nullptr) out->error = failure->message;
        g_clear_error(&failure);
        out->finished = true;
      },
      &outcome);
  pump_until([&] { return outcome.finished; });
  if (error != nullptr) *error = outcome.error;
  return outcome.reply;
}

GVariant* get_property(GDBusConnection* connection, const std::string& service,
                       const std::string& path, const std::string& interface,
                       const std::string& name) {
  // Properties.Get answers (v). The variant inside is returned, and the caller must unref it.
  GVariant* reply = call(connection, service, path, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", interface.c_str(), name.c_str()));
  if (reply == nullptr) return nullptr;
  GVariant* boxed = nullptr;
  g_variant_get(reply, "(v)", &boxed);
  g_variant_unref(reply);
  return boxed;
}

std::string item_tooltip(GDBusConnection* connection, const std::string& service) {
  GVariant* tooltip = get_property(connection, service, "/StatusNotifierItem",
                                   "org.kde.StatusNotifierItem", "ToolTip");
  if (tooltip == nullptr) return "<none>";
  const char* title = nullptr;
  // Child 2 of the ToolTip struct is the title. "&s" borrows it from the variant, so it is copied
  // before the unref.
  g_variant_get_child(tooltip, 2, "&s", &title);
  std::string text = title;
  g_variant_unref(tooltip);
  return text;
}

std::vector<std::pair<int, std::string>> menu_entries(GDBusConnection* connection,
                                                      const std::string& service,
                                                      const std::string& path) {
  std::vector<std::pair<int, std::string>> entries;
  const char* all_properties[] = {nullptr};
  // Parent id 0 with depth -1 and an empty property list asks for the whole tree with all
  // properties.
  GVariant* layout = call(connection, service, path, "com.canonical.dbusmenu", "GetLayout",
                          g_variant_new("(ii^as)", 0, -1, all_properties));
  if (layout == nullptr) return entries;
  // The reply is the revision followed by the layout, and the layout's child 2 is the array of
  // boxed child layouts.
  GVariant* root = g_variant_get_child_value(layout, 1);
  GVariant* children = g_variant_get_child_value(root, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id = 0;
    GVariant* properties = nullptr;
    // Passing nullptr skips the nested children, so only top-level entries are listed.
    g_variant_get(child, "(i@a{sv}av)", &id, &properties, nullptr);
    const char* text = "";
    const char* type = "";
    // Missing keys leave the defaults in place, so an entry without a label reads as an empty
    // string.
    g_variant_lookup(properties, "label", "&s", &text);
    g_variant_lookup(properties, "type", "&s", &type);
    entries.emplace_back(id, std::string_view(type) == "separator" ? "separator" : text);
    g_variant_unref(properties);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  g_variant_unref(layout);
  return entries;
}

guint own_service(GDBusConnection* connection, const std::string& name, const std::string& path,
                  const char* xml, const GDBusInterfaceVTable* vtable, gpointer data) {
  GError* error = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, &error);
  EXPECT_NE(node, nullptr) << (error != nullptr ? error->message : "");
  // Only the first interface in the XML is exported.
  guint id = g_dbus_connection_register_object(connection, path.c_str(), node->interfaces[0],
                                               vtable, data, nullptr, &error);
  EXPECT_NE(id, 0u) << (error != nullptr ? error->message : "");
  g_clear_error(&error);
  g_dbus_node_info_unref(node);
  // The RequestName result code is not inspected; only a failed call is reported.
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", name.c_str(), 4u), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  EXPECT_NE(reply, nullptr) << (error != nullptr ? error->message : "");
  g_clear_error(&error);
  if (reply != nullptr) g_variant_unref(reply);
  return id;
}

void release_service(GDBusConnection* connection, guint object_id, const std::string& name) {
  // Both steps ignore errors, so releasing a name that was never owned passes silently.
  g_dbus_connection_unregister_object(connection, object_id);
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "ReleaseName", g_variant_new("(s)", name.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, nullptr);
  if (reply != nullptr) g_variant_unref(reply);
}

}  // namespace quorvell::testing
