/*
 * Fakes org.kde.StatusNotifierWatcher on a test connection so tray items can register against it.
 * Method calls and property reads arrive through a static vtable whose user data is the instance.
 * Each item registration appends its string to items_, and reading RegisteredStatusNotifierItems
 * returns that list in order. The fake always reports a host as registered.
 */
#include "tests/support/fake_status_notifier_watcher.h"

#include "tests/support/dbus_test_support.h"

namespace quorvell::testing {
namespace {

constexpr const char* kXml = R"(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
</node>)";

}  // namespace

FakeStatusNotifierWatcher::FakeStatusNotifierWatcher(GDBusConnection* connection)
    : connection_(connection) {
  static const GDBusInterfaceVTable vtable = {
      +[](GDBusConnection*, const char*, const char*, const char*, const char* method,
          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
        // Only item registration is recorded, with its argument unchanged and duplicates kept;
        // host registration and any other call just get an empty reply.
        if (std::string_view(method) == "RegisterStatusNotifierItem") {
          const char* service = nullptr;
          g_variant_get(parameters, "(&s)", &service);
          static_cast<FakeStatusNotifierWatcher*>(self)->items_.emplace_back(service);
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
      },
      +[](GDBusConnection*, const char*, const char*, const char*, const char* name, GError**,
          gpointer self) -> GVariant* {
        const std::string_view key = name;
        // Answering true tells items that a host exists, and the protocol version is fixed at 0.
        if (key == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
        if (key == "ProtocolVersion") return g_variant_new_int32(0);
        // Any other property name ends up here, so RegisteredStatusNotifierItems returns the
        // registered strings in arrival order, or an empty array before any arrive.
        GVariantBuilder names;
        g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
        for (const auto& item : static_cast<FakeStatusNotifierWatcher*>(self)->items_) {
          g_variant_builder_add(&names, "s", item.c_str());
        }
        return g_variant_builder_end(&names);
      },
      nullptr,
      {}};
  object_id_ = own_service(connection_, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                           kXml, &vtable, this);
}

FakeStatusNotifierWatcher::~FakeStatusNotifierWatcher() {
  release_service(connection_, object_id_, "org.kde.StatusNotifierWatcher");
}

}  // namespace quorvell::testing
