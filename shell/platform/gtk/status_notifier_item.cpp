/*
 * Publishes a tray icon under the StatusNotifierItem protocol on a D-Bus connection. create()
 * registers the item object, claims a per-process bus name and watches for the watcher name. Each
 * time a watcher appears, the item registers with it and reports that through on_watcher.
 * Properties are answered on demand from options_, so set_tooltip only has to emit NewToolTip.
 * Panel method calls are acknowledged, then forwarded to on_activation.
 */
#include "platform/gtk/status_notifier_item.h"

#include <unistd.h>

#include <utility>

namespace quorvell::platform {
namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* item_interface_info() {
  // Parsed once and kept for the life of the process, as GDBus keeps references to it anyway.
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  return g_dbus_node_info_lookup_interface(node, kItemInterface);
}

std::string take_error(GError* error) {
  std::string text = error != nullptr ? error->message : "unknown D-Bus error";
  g_clear_error(&error);
  return text;
}

// Without an icon the array is empty, which the properties below use for every absent pixmap.
GVariant* pixmaps(const std::optional<SniPixmap>& icon) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  if (icon) {
    // g_variant_new_fixed_array copies the bytes, so the result does not point into icon.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon->argb.data(),
                                                icon->argb.size(), sizeof(std::uint8_t));
    g_variant_builder_add(&builder, "(ii@ay)", icon->width, icon->height, bytes);
  }
  return g_variant_builder_end(&builder);
}

}  // namespace

SniPixmap sni_pixmap_from_rgba(int width, int height, const std::vector<std::uint8_t>& rgba) {
  // The output starts as zeros of the input's length, so a trailing group of fewer than four bytes
  // stays zero.
  SniPixmap pixmap{width, height, std::vector<std::uint8_t>(rgba.size())};
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    // Each pixel's bytes move from R, G, B, A to A, R, G, B: input 10, 20, 30, 255 becomes 255,
    // 10, 20, 30.
    pixmap.argb[i] = rgba[i + 3];
    pixmap.argb[i + 1] = rgba[i];
    pixmap.argb[i + 2] = rgba[i + 1];
    pixmap.argb[i + 3] = rgba[i + 2];
  }
  return pixmap;
}

bool status_notifier_watcher_present(GDBusConnection* connection) {
  // Asks the bus daemon whether any connection owns the watcher name; a failed call counts as
  // absent.
  GVariant* reply = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", kStatusNotifierWatcherName), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  if (reply == nullptr) return false;
  gboolean present = FALSE;
  g_variant_get(reply, "(b)", &present);
  g_variant_unref(reply);
  return present != FALSE;
}

StatusNotifierItem::StatusNotifierItem(Token, GDBusConnection* connection, Options options)
    : connection_(GObjectPtr<GDBusConnection>::share(connection)), options_(std::move(options)) {}

std::expected<std::unique_ptr<StatusNotifierItem>, std::string> StatusNotifierItem::create(
    GDBusConnection* connection, Options options) {
  auto item = std::make_unique<StatusNotifierItem>(Token{}, connection, std::move(options));
  // On failure the unique_ptr destroys the item, and its destructor undoes whichever registration
  // steps had already succeeded.
  if (auto exported = item->export_on_bus(); !exported) return std::unexpected(exported.error());
  return item;
}

std::expected<void, std::string> StatusNotifierItem::export_on_bus() {
  // The table is static so it outlives the registration; the set-property slot is null because
  // every property is read-only.
  static const GDBusInterfaceVTable vtable = {method_call_cb, get_property_cb, nullptr, {}};
  GError* error = nullptr;
  // this is the user data for both callbacks, which is why the destructor unregisters the object.
  object_id_ = g_dbus_connection_register_object(
      connection_.get(), kItemPath, item_interface_info(), &vtable, this, nullptr, &error);
  if (object_id_ == 0) return std::unexpected(take_error(error));

  // The protocol's naming convention; the counter keeps two items of one process apart.
  static int counter = 0;
  // For example, process 4321 creating its first item requests a name ending in "-4321-1".
  bus_name_ =
      "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  // The DO_NOT_QUEUE flag makes a taken name fail at once instead of waiting in line. Only reply
  // 1, primary owner, counts as success.
  constexpr guint32 kDoNotQueue = 4;
  GVariant* reply = g_dbus_connection_call_sync(
      connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", bus_name_.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (reply == nullptr) return std::unexpected(take_error(error));
  guint32 outcome = 0;
  g_variant_get(reply, "(u)", &outcome);
  g_variant_unref(reply);
  constexpr guint32 kPrimaryOwner = 1;
  if (outcome != kPrimaryOwner) return std::unexpected("the bus name " + bus_name_ + " is taken");

  // Registers now if a watcher runs, and again whenever a panel restarts its watcher.
  watch_id_ = g_bus_watch_name_on_connection(connection_.get(), kStatusNotifierWatcherName,
                                             G_BUS_NAME_WATCHER_FLAGS_NONE, watcher_appeared_cb,
                                             watcher_vanished_cb, this, nullptr);
  return {};
}

StatusNotifierItem::~StatusNotifierItem() {
  // Unwatching first stops the appeared and vanished callbacks, which dereference this.
  if (watch_id_ != 0) g_bus_unwatch_name(watch_id_);
  if (object_id_ != 0) g_dbus_connection_unregister_object(connection_.get(), object_id_);
  if (!bus_name_.empty()) {
    g_dbus_connection_call(connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "ReleaseName",
                           g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                           -1, nullptr, nullptr, nullptr);
  }
}

void StatusNotifierItem::set_tooltip(std::string text) {
  options_.tooltip = std::move(text);
  // A null destination broadcasts the signal; panels then read ToolTip again, which property()
  // builds from the new text.
  g_dbus_connection_emit_signal(connection_.get(), nullptr, kItemPath, kItemInterface, "NewToolTip",
                                nullptr, nullptr);
}

void StatusNotifierItem::register_with_watcher() {
  // A watcher that refuses the item leaves nothing to do: the panel simply shows no icon.
  g_dbus_connection_call(connection_.get(), kStatusNotifierWatcherName, kWatcherPath,
                         kStatusNotifierWatcherName, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                         -1, nullptr, nullptr, nullptr);
}

GVariant* StatusNotifierItem::property(const char* name) const {
  const std::string_view key = name;
  // Status is always "Active" and Category always "ApplicationStatus". Only Id, Title, the icon,
  // the tooltip and the menu path come from options_.
  if (key == "Category") return g_variant_new_string("ApplicationStatus");
  if (key == "Id") return g_variant_new_string(options_.id.c_str());
  if (key == "Title") return g_variant_new_string(options_.title.c_str());
  if (key == "Status") return g_variant_new_string("Active");
  if (key == "WindowId") return g_variant_new_int32(0);
  if (key == "IconPixmap") return pixmaps(options_.icon);
  if (key == "OverlayIconPixmap" || key == "AttentionIconPixmap") return pixmaps(std::nullopt);
  if (key == "ToolTip") {
    // The tuple is icon name, icon pixmaps, title and description; the tooltip text goes in the
    // title slot and the rest stay empty.
    return g_variant_new("(s@a(iiay)ss)", "", pixmaps(std::nullopt), options_.tooltip.c_str(), "");
  }
  if (key == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (key == "Menu") {
    // An object path cannot be empty, so "/" is returned when no menu path is set.
    return g_variant_new_object_path(options_.menu_path.empty() ? "/" : options_.menu_path.c_str());
  }
  // IconThemePath, IconName, OverlayIconName, AttentionIconName, AttentionMovieName.
  return g_variant_new_string("");
}

void StatusNotifierItem::on_method_call(const char* method, GVariant* parameters,
                                        GDBusMethodInvocation* invocation) {
  const std::string_view name = method;
  gint32 x = 0;
  gint32 y = 0;
  // Only these three methods carry coordinates. Scroll's arguments are not read, and Scroll is
  // acknowledged but reaches no callback.
  if (name == "Activate" || name == "SecondaryActivate" || name == "ContextMenu") {
    g_variant_get(parameters, "(ii)", &x, &y);
  }
  // The call is answered before the callback runs, so the panel's call completes first.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (!options_.on_activation) return;
  if (name == "Activate") options_.on_activation(SniActivation::primary, x, y);
  if (name == "SecondaryActivate") options_.on_activation(SniActivation::secondary, x, y);
  if (name == "ContextMenu") options_.on_activation(SniActivation::context_menu, x, y);
}

void StatusNotifierItem::method_call_cb(GDBusConnection*, const char*, const char*, const char*,
                                        const char* method, GVariant* parameters,
                                        GDBusMethodInvocation* invocation, gpointer self) {
  static_cast<StatusNotifierItem*>(self)->on_method_call(method, parameters, invocation);
}

GVariant* StatusNotifierItem::get_property_cb(GDBusConnection*, const char*, const char*,
                                              const char*, const char* name, GError**,
                                              gpointer self) {
  // The returned variant is new and handed to GDBus; unknown names fall through to an empty string
  // in property().
  return static_cast<StatusNotifierItem*>(self)->property(name);
}

void StatusNotifierItem::watcher_appeared_cb(GDBusConnection*, const char*, const char*,
                                             gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  // Registration runs on every appearance, so a restarted watcher learns about the item again.
  item->register_with_watcher();
  if (item->options_.on_watcher) item->options_.on_watcher(true);
}

void StatusNotifierItem::watcher_vanished_cb(GDBusConnection*, const char*, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  // Only the callback is told; the item stays exported and waits for the next watcher.
  if (item->options_.on_watcher) item->options_.on_watcher(false);
}

}  // namespace quorvell::platform
