#pragma once
// A tray icon published over D-Bus with the StatusNotifierItem protocol, which current Linux
// panels (KDE Plasma, XFCE, GNOME with its AppIndicator extension, waybar...) show as a tray icon.
// It needs no GTK: only a D-Bus connection and a running GLib main loop.

#include <gio/gio.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/gobject_ptr.h"

namespace quorvell::platform {

// An icon as the protocol carries it: ARGB32 pixels, each in network byte order.
struct SniPixmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> argb;
};

// Converts straight RGBA bytes (4 per pixel, row after row) to the protocol's ARGB32 form.
[[nodiscard]] SniPixmap sni_pixmap_from_rgba(int width, int height,
                                             const std::vector<std::uint8_t>& rgba);

// What the panel asked of the item: `Activate` (a left click), `SecondaryActivate` (a middle
// click) or `ContextMenu` (a right click on a panel that does not read the menu itself).
enum class SniActivation { primary, secondary, context_menu };

// The well-known name of the watcher with which items register.
inline constexpr const char* kStatusNotifierWatcherName = "org.kde.StatusNotifierWatcher";

// True when some process owns the watcher's name on `connection`, so an item would be shown.
[[nodiscard]] bool status_notifier_watcher_present(GDBusConnection* connection);

class StatusNotifierItem {
 public:
  struct Options {
    std::string id;
    std::string title;
    std::string tooltip;
    std::optional<SniPixmap> icon;
    // Object path of the item's exported com.canonical.dbusmenu menu; empty for none.
    std::string menu_path;
    std::function<void(SniActivation, int x, int y)> on_activation;
    // Told whether a watcher runs, each time one appears or goes away.
    std::function<void(bool present)> on_watcher;
  };

  // Exports the item at /StatusNotifierItem under its own bus name and registers it with the
  // watcher now and whenever a watcher (re)appears. Returns the D-Bus error text when the object
  // or the name cannot be had.
  [[nodiscard]] static std::expected<std::unique_ptr<StatusNotifierItem>, std::string> create(
      GDBusConnection* connection, Options options);

  struct Token {
   private:
    Token() = default;
    friend class StatusNotifierItem;
  };
  // Use `create`; the token keeps the constructor to it.
  StatusNotifierItem(Token, GDBusConnection* connection, Options options);
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;
  ~StatusNotifierItem();

  // Changes the tooltip text and tells the panel with the NewToolTip signal.
  void set_tooltip(std::string text);

  // The unique bus name under which the item is registered.
  [[nodiscard]] const std::string& bus_name() const { return bus_name_; }

 private:
  [[nodiscard]] std::expected<void, std::string> export_on_bus();
  void register_with_watcher();
  [[nodiscard]] GVariant* property(const char* name) const;
  void on_method_call(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation);

  static void method_call_cb(GDBusConnection*, const char*, const char*, const char*,
                             const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* get_property_cb(GDBusConnection*, const char*, const char*, const char*,
                                   const char* name, GError**, gpointer self);
  static void watcher_appeared_cb(GDBusConnection*, const char*, const char*, gpointer self);
  static void watcher_vanished_cb(GDBusConnection*, const char*, gpointer self);

  GObjectPtr<GDBusConnection> connection_;
  Options options_;
  std::string bus_name_;
  guint object_id_ = 0;
  guint watch_id_ = 0;
};

}  // namespace quorvell::platform
