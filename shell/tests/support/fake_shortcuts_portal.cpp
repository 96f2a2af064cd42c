/*
 * Fakes the desktop portal's GlobalShortcuts interface on a test connection. CreateSession and
 * BindShortcuts are each answered with a request handle built from the caller's unique name and
 * handle_token. A Response signal is then emitted on that handle to the caller alone, carrying the
 * session path or an empty result. BindShortcuts records each shortcut's id and preferred trigger,
 * and press and release later broadcast Activated or Deactivated for the stored session.
 * CreateSession has to come first, because session_ is set only there.
 */
#include "tests/support/fake_shortcuts_portal.h"

#include <algorithm>

#include "tests/support/dbus_test_support.h"

namespace quorvell::testing {
namespace {

constexpr const char* kName = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";

constexpr const char* kXml = R"xml(
<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
      <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
    <signal name="Activated"><arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/></signal>
    <signal name="Deactivated"><arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/></signal>
  </interface>
</node>)xml";

// Builds the request path shape portals use: the sender's unique name without its first character
// and with dots turned into underscores, then the token, which defaults to "t". For example,
// ":1.42" with token "abc" gives .../request/1_42/abc.
std::string request_path(const char* sender, GVariant* options) {
  const char* token = "t";
  g_variant_lookup(options, "handle_token", "&s", &token);
  std::string name = sender + 1;
  std::replace(name.begin(), name.end(), '.', '_');
  return std::string(kPath) + "/request/" + name + "/" + token;
}

}  // namespace

FakeShortcutsPortal::FakeShortcutsPortal(GDBusConnection* connection) : connection_(connection) {
  // The table is static and uses function-pointer lambdas, as in the other fakes; its getter
  // answers 1 whatever property is asked for, and version is the only property declared.
  static const GDBusInterfaceVTable vtable = {
      +[](GDBusConnection*, const char*, const char*, const char*, const char* method,
          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        static_cast<FakeShortcutsPortal*>(self)->on_method_call(invocation, method, parameters);
      },
      +[](GDBusConnection*, const char*, const char*, const char*, const char*, GError**,
          gpointer) -> GVariant* { return g_variant_new_uint32(1); },
      nullptr,
      {}};
  object_id_ = own_service(connection_, kName, kPath, kXml, &vtable, this);
}

FakeShortcutsPortal::~FakeShortcutsPortal() {
  release_service(connection_, object_id_, kName);
}

void FakeShortcutsPortal::on_method_call(GDBusMethodInvocation* invocation, std::string_view method,
                                         GVariant* parameters) {
  const char* sender = g_dbus_method_invocation_get_sender(invocation);
  // The options are CreateSession's only argument but BindShortcuts' fourth, after the session,
  // the shortcuts and the parent window; the child is a new reference that is dropped at the end.
  GVariant* options = g_variant_get_child_value(parameters, method == "CreateSession" ? 0 : 3);
  const std::string request = request_path(sender, options);
  // The reply carrying the handle is queued before the Response signal below, so the caller learns
  // the path first.
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));

  GVariantBuilder results;
  g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
  if (method == "CreateSession") {
    // Every session gets the same fixed path, so a later CreateSession rewrites the same value.
    session_ = std::string(kPath) + "/session/test/1";
    g_variant_builder_add(&results, "{sv}", "session_handle",
                          g_variant_new_string(session_.c_str()));
  } else {
    GVariantIter* shortcuts = nullptr;
    // The session handle in the first argument is not compared with session_, so shortcuts are
    // recorded whichever session they name.
    g_variant_get_child(parameters, 1, "a(sa{sv})", &shortcuts);
    const char* id = nullptr;
    GVariant* properties = nullptr;
    while (g_variant_iter_next(shortcuts, "(&s@a{sv})", &id, &properties)) {
      // A shortcut without preferred_trigger is recorded with an empty trigger, and repeated ids
      // are all kept.
      const char* trigger = "";
      g_variant_lookup(properties, "preferred_trigger", "&s", &trigger);
      bound_.push_back({id, trigger});
      g_variant_unref(properties);
    }
    g_variant_iter_free(shortcuts);
  }
  // The signal goes only to the caller, with response code 0 and the built results; for
  // BindShortcuts the results are an empty dictionary.
  g_dbus_connection_emit_signal(
      connection_, sender, request.c_str(), "org.freedesktop.portal.Request", "Response",
      g_variant_new("(u@a{sv})", 0u, g_variant_builder_end(&results)), nullptr);
  g_variant_unref(options);
}

void FakeShortcutsPortal::press(const std::string& id) {
  emit_key("Activated", id);
}
void FakeShortcutsPortal::release(const std::string& id) {
  emit_key("Deactivated", id);
}

void FakeShortcutsPortal::emit_key(const char* signal, const std::string& id) {
  GVariantBuilder none;
  g_variant_builder_init(&none, G_VARIANT_TYPE_VARDICT);
  // The signal is broadcast with no destination, timestamp 0 and no options, for whatever id is
  // given, whether it was bound or not.
  g_dbus_connection_emit_signal(connection_, nullptr, kPath, kInterface, signal,
                                g_variant_new("(ost@a{sv})", session_.c_str(), id.c_str(),
                                              guint64{0}, g_variant_builder_end(&none)),
                                nullptr);
}

}  // namespace quorvell::testing
