/*
 * Serves a minimal org.freedesktop.Notifications object on a test connection and keeps a copy of
 * the application name, summary, body and sound-name hint of each Notify call. The constructor
 * takes the name and registers the object through own_service, and the destructor undoes both.
 * Each incoming call goes through the static vtable to on_method_call on this instance. Notify ids
 * come from the count of recorded notifications, so the first is 1 and the second is 2.
 */
#include "tests/support/fake_notification_service.h"

#include "tests/support/dbus_test_support.h"

namespace quorvell::testing {
namespace {

constexpr const char* kName = "org.freedesktop.Notifications";

constexpr const char* kXml = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

}  // namespace

FakeNotificationService::FakeNotificationService(GDBusConnection* connection)
    : connection_(connection) {
  // The table is static so it outlives the registration. The unary plus turns each captureless
  // lambda into the plain function pointer the C struct needs, and the slots are method call,
  // property get and property set, in that order.
  static const GDBusInterfaceVTable vtable = {
      +[](GDBusConnection*, const char*, const char*, const char*, const char* method,
          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        // The user data is this object, and the registration holds its address, which is why
        // copying is deleted.
        static_cast<FakeNotificationService*>(self)->on_method_call(method, parameters, invocation);
      },
      nullptr,
      nullptr,
      {}};
  object_id_ =
      own_service(connection_, kName, "/org/freedesktop/Notifications", kXml, &vtable, this);
}

FakeNotificationService::~FakeNotificationService() {
  release_service(connection_, object_id_, kName);
}

void FakeNotificationService::on_method_call(std::string_view method, GVariant* parameters,
                                             GDBusMethodInvocation* invocation) {
  if (method == "Notify") {
    const char* app = nullptr;
    const char* summary = nullptr;
    const char* body = nullptr;
    GVariant* hints = nullptr;
    // The borrowed (&s) strings point into parameters and stay valid only during this call; each
    // nullptr skips an argument the fake ignores.
    g_variant_get(parameters, "(&su&s&s&s^a&s@a{sv}i)", &app, nullptr, nullptr, &summary, &body,
                  nullptr, &hints, nullptr);
    // Copying into std::string keeps the text after parameters is freed, and sound_name stays
    // empty unless the hint is present as a string.
    ReceivedNotification note{app, summary, body, {}};
    const char* sound = nullptr;
    if (g_variant_lookup(hints, "sound-name", "&s", &sound)) note.sound_name = sound;
    // The @ form handed back a new reference to the hints, which is released here.
    g_variant_unref(hints);
    received_.push_back(note);
    // The reply id is the new count, so ids start at 1 and do not repeat within one instance.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(u)", static_cast<guint32>(received_.size())));
  } else if (method == "GetCapabilities") {
    const char* capabilities[] = {"body", "sound", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
  } else if (method == "GetServerInformation") {
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(ssss)", "quorvell-test", "quorvell", "1", "1.2"));
  } else {
    // CloseNotification and any other method get an empty reply.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

}  // namespace quorvell::testing
