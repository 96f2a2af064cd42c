/*
 * Picks a hot-key mechanism per registration: an X11 key grab first when the display is X11, then
 * the desktop portal; each is built lazily on first need and kept for later registrations and
 * unregistrations.
 */
#include "platform/gtk/gtk_global_shortcuts.h"

#include <gdk/gdkx.h>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/portal_global_shortcuts.h"
#include "platform/gtk/x11_global_shortcuts.h"

namespace quorvell::platform {
namespace {

class GtkGlobalShortcuts final : public GlobalShortcuts {
 public:
  explicit GtkGlobalShortcuts(App app) : app_(std::move(app)) {}

  std::expected<void, std::string> register_shortcut(const Shortcut& shortcut,
                                                     ShortcutHandler handler) override {
    std::string refusal = "global shortcuts are not offered on this desktop";
    // Only one of the two ever holds a combination, so a key press never toggles twice.
    if (X11GlobalShortcuts* x11 = x11_shortcuts()) {
      auto grabbed = x11->register_shortcut(shortcut, handler);
      if (grabbed) return {};
      // Keeps the grab's reason, so when no portal exists the caller sees why X11 refused rather
      // than the generic text.
      refusal = grabbed.error();
    }
    if (GlobalShortcuts* portal = portal_shortcuts()) {
      return portal->register_shortcut(shortcut, std::move(handler));
    }
    return std::unexpected(refusal);
  }

  void unregister_shortcut(const Shortcut& shortcut) override {
    // Both are asked, and each ignores a combination it does not hold.
    if (x11_) x11_->unregister_shortcut(shortcut);
    if (portal_) portal_->unregister_shortcut(shortcut);
  }

 private:
  // Made on first use, when the display is open.
  X11GlobalShortcuts* x11_shortcuts() {
    GdkDisplay* display = gdk_display_get_default();
    // On Wayland or without a display this stays null and registration falls through to the
    // portal.
    if (!x11_ && display != nullptr && GDK_IS_X11_DISPLAY(display)) {
      x11_ = std::make_unique<X11GlobalShortcuts>(app_);
    }
    return x11_.get();
  }

  GlobalShortcuts* portal_shortcuts() {
    // Until a portal is found the check repeats on every call, opening the session bus each time;
    // once made it is reused.
    if (!portal_) {
      const auto bus =
          GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
      if (bus && PortalGlobalShortcuts::offered(bus.get())) {
        portal_ = std::make_unique<PortalGlobalShortcuts>(app_, bus.get());
      }
    }
    return portal_.get();
  }

  App app_;
  std::unique_ptr<X11GlobalShortcuts> x11_;
  std::unique_ptr<PortalGlobalShortcuts> portal_;
};

}  // namespace

std::unique_ptr<GlobalShortcuts> create_gtk_global_shortcuts(const App& app) {
  return std::make_unique<GtkGlobalShortcuts>(app);
}

}  // namespace quorvell::platform
