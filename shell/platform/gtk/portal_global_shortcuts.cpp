/*
 * Registers system-wide shortcuts through the desktop portal's GlobalShortcuts interface. The
 * first registration opens a session and watches that call's Request object for the answer. On
 * success on_session stores the handle and bind() sends every collected binding in one call, and
 * each later registration sends the whole list again. Activated and Deactivated signals carry a
 * shortcut id that on_key matches against bindings_. bindings_, session_ and session_requested_
 * decide whether a registration binds now, waits, or starts the session.
 */
#include "platform/gtk/portal_global_shortcuts.h"

#include <algorithm>

namespace quorvell::platform {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";

// The portal answers each call on a Request object whose path it derives from our unique name
// and a token we choose; subscribing to it before the call means no answer can be missed.
std::string request_path(GDBusConnection* bus, const std::string& token) {
  // For example, unique name ":1.42" becomes "1_42", so token "quorvell3" gives
  // "/org/freedesktop/portal/desktop/request/1_42/quorvell3".
  std::string sender = g_dbus_connection_get_unique_name(bus) + 1;  // without the leading ':'
  std::replace(sender.begin(), sender.end(), '.', '_');
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

GVariant* options_with(const std::string& handle_token, const char* extra_key = nullptr,
                       const std::string& extra_value = {}) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token",
                        g_variant_new_string(handle_token.c_str()));
  if (extra_key != nullptr) {
    g_variant_builder_add(&options, "{sv}", extra_key, g_variant_new_string(extra_value.c_str()));
  }
  // The result is floating and is consumed by the "@a{sv}" slot of the g_variant_new call it is
  // passed to.
  return g_variant_builder_end(&options);
}

}  // namespace

// Modifiers come in the fixed order CTRL, SHIFT, ALT, LOGO; control and alt with key "space" give
// "CTRL+ALT+space".
std::string portal_trigger(const Shortcut& shortcut) {
  std::string trigger;
  if (shortcut.control) trigger += "CTRL+";
  if (shortcut.shift) trigger += "SHIFT+";
  if (shortcut.alt) trigger += "ALT+";
  if (shortcut.super) trigger += "LOGO+";
  return trigger + shortcut.key;
}

bool PortalGlobalShortcuts::offered(GDBusConnection* bus) {
  // No auto-start and a two-second timeout keep the probe short. Any error, including a portal
  // without the interface, counts as not offered.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", kShortcutsInterface, "version"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, nullptr);
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

PortalGlobalShortcuts::PortalGlobalShortcuts(App app, GDBusConnection* bus)
    : app_(std::move(app)), bus_(GObjectPtr<GDBusConnection>::share(bus)) {
  // One trampoline serves both signals and tells press from release by the member name.
  const auto on_signal = +[](GDBusConnection*, const char*, const char*, const char*,
                             const char* member, GVariant* parameters, gpointer self) {
    const char* id = nullptr;
    // The parameters are session handle, shortcut id, timestamp and options; only the id is read.
    g_variant_get(parameters, "(o&st@a{sv})", nullptr, &id, nullptr, nullptr);
    const bool pressed = std::string_view(member) == "Activated";
    static_cast<PortalGlobalShortcuts*>(self)->on_key(
        id, pressed ? ShortcutState::Pressed : ShortcutState::Released);
  };
  activated_ = g_dbus_connection_signal_subscribe(
      bus_.get(), kPortal, kShortcutsInterface, "Activated", kPortalPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
  deactivated_ = g_dbus_connection_signal_subscribe(
      bus_.get(), kPortal, kShortcutsInterface, "Deactivated", kPortalPath, nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
}

PortalGlobalShortcuts::~PortalGlobalShortcuts() {
  // Each subscription holds this as user data, so all three are removed here; zero marks one never
  // made.
  for (guint subscription : {activated_, deactivated_, session_response_}) {
    if (subscription != 0) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription);
  }
}

std::expected<void, std::string> PortalGlobalShortcuts::register_shortcut(const Shortcut& shortcut,
                                                                          ShortcutHandler handler) {
  // The trigger text doubles as the binding id sent to the portal. Two registrations of the same
  // combination share one id, and on_key calls both handlers.
  bindings_.push_back({portal_trigger(shortcut), shortcut, std::move(handler)});
  // With a session the whole list is rebound now. While CreateSession is pending the binding waits
  // for on_session; otherwise this call starts the session.
  if (!session_.empty()) {
    bind();
  } else if (!session_requested_) {
    create_session();
  }
  return {};
}

void PortalGlobalShortcuts::unregister_shortcut(const Shortcut& shortcut) {
  std::erase_if(bindings_, [&](const Binding& binding) { return binding.shortcut == shortcut; });
}

std::string PortalGlobalShortcuts::next_request(guint* subscription,
                                                GDBusSignalCallback on_response) {
  // Tokens count up per object, "quorvell1" then "quorvell2", so each call gets its own Request
  // path.
  const std::string token = "quorvell" + std::to_string(++requests_);
  // A null subscription means the answer to this request is not watched.
  if (subscription != nullptr) {
    *subscription = g_dbus_connection_signal_subscribe(
        bus_.get(), kPortal, "org.freedesktop.portal.Request", "Response",
        request_path(bus_.get(), token).c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_response,
        this, nullptr);
  }
  return token;
}

void PortalGlobalShortcuts::create_session() {
  session_requested_ = true;
  const std::string token = next_request(
      &session_response_, +[](GDBusConnection*, const char*, const char*, const char*, const char*,
                              GVariant* parameters, gpointer self) {
        guint32 response = 0;
        GVariant* results = nullptr;
        g_variant_get(parameters, "(u@a{sv})", &response, &results);
        constexpr guint32 kSuccess = 0;
        // Any other response leaves session_ empty with session_requested_ still set, so later
        // registrations neither bind nor ask again.
        if (response == kSuccess) static_cast<PortalGlobalShortcuts*>(self)->on_session(results);
        g_variant_unref(results);
      });
  g_dbus_connection_call(
      bus_.get(), kPortal, kPortalPath, kShortcutsInterface, "CreateSession",
      g_variant_new("(@a{sv})", options_with(token, "session_handle_token", token)), nullptr,
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

void PortalGlobalShortcuts::on_session(GVariant* results) {
  const char* handle = nullptr;
  // The handle is read as a string first and as an object path second.
  if (!g_variant_lookup(results, "session_handle", "&s", &handle) &&
      !g_variant_lookup(results, "session_handle", "&o", &handle)) {
    return;
  }
  session_ = handle;
  bind();
}

void PortalGlobalShortcuts::bind() {
  GVariantBuilder shortcuts;
  g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
  for (const Binding& binding : bindings_) {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    // Each shortcut is described as the product name followed by its trigger text, and that
    // trigger is offered as the preferred one.
    const std::string description = app_.identity().product_name + " " + binding.id;
    g_variant_builder_add(&properties, "{sv}", "description",
                          g_variant_new_string(description.c_str()));
    g_variant_builder_add(&properties, "{sv}", "preferred_trigger",
                          g_variant_new_string(binding.id.c_str()));
    g_variant_builder_add(&shortcuts, "(s@a{sv})", binding.id.c_str(),
                          g_variant_builder_end(&properties));
  }
  // The user may change or decline the keys in the portal's dialog; either answer is accepted.
  const std::string token = next_request(nullptr, nullptr);
  g_dbus_connection_call(bus_.get(), kPortal, kPortalPath, kShortcutsInterface, "BindShortcuts",
                         g_variant_new("(o@a(sa{sv})s@a{sv})", session_.c_str(),
                                       g_variant_builder_end(&shortcuts), "", options_with(token)),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

void PortalGlobalShortcuts::on_key(const char* shortcut_id, ShortcutState state) {
  for (const Binding& binding : bindings_) {
    // Every binding with a matching id runs, in registration order.
    if (binding.id == shortcut_id) binding.handler(app_, binding.shortcut, state);
  }
}

}  // namespace quorvell::platform
