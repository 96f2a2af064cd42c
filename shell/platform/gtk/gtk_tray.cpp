/*
 * Shows a tray icon as a StatusNotifierItem with a D-Bus menu, and on X11 also as an XEmbed icon
 * that is visible only while no StatusNotifierWatcher is present. Clicks and menu choices from
 * either path go through report and choose to the TrayConfig handlers. The tooltip text is kept
 * under a mutex so it can be set from any thread, while the icons are updated only on the loop
 * thread.
 */
#include "platform/gtk/gtk_tray.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <mutex>

#include "platform/gtk/dbus_menu.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/status_notifier_item.h"
#include "platform/gtk/xembed_status_icon.h"

namespace quorvell::platform {
namespace {

constexpr const char* kMenuPath = "/MenuBar";

TrayIconEvent click(MouseButton button) {
  return TrayIconEvent{TrayIconEventKind::Click, button, ButtonState::Up};
}

// A panel reports a whole click: `Activate` is the left button, `SecondaryActivate` the middle.
TrayIconEvent event_for(SniActivation activation) {
  switch (activation) {
    case SniActivation::primary:
      return click(MouseButton::Left);
    case SniActivation::secondary:
      return click(MouseButton::Middle);
    case SniActivation::context_menu:
      break;
  }
  // The context_menu case, and any value not listed, is reported as a right click.
  return click(MouseButton::Right);
}

bool x11_display() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_X11_DISPLAY(display);
}

class GtkTray final : public Tray, public std::enable_shared_from_this<GtkTray> {
 public:
  GtkTray(App app, TrayConfig config) : app_(std::move(app)), config_(std::move(config)) {}

  [[nodiscard]] std::expected<void, std::string> build() {
    const auto bus =
        GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    const bool watcher = bus && status_notifier_watcher_present(bus.get());
    // The XEmbed icon is built on X11 either way but shown only when no watcher would display the
    // StatusNotifierItem.
    if (x11_display()) build_xembed(!watcher);
    std::expected<void, std::string> exported =
        bus ? build_status_notifier(bus.get())
            : std::unexpected(std::string("no D-Bus session bus"));
    // The StatusNotifierItem could not be exported, so the XEmbed icon is shown even if a watcher
    // is present.
    if (!exported && xembed_) xembed_->set_visible(true);
    if (!exported && !xembed_) {
      return std::unexpected("no tray can be shown: " + exported.error() +
                             ", and the display is not X11");
    }
    return {};
  }

  const std::string& id() const override { return config_.id; }

  std::expected<void, std::string> set_tooltip(const std::string& text) override {
    {
      std::lock_guard lock(mutex_);
      tooltip_ = text;
    }
    if (!app_.on_loop_thread()) {
      // Off the loop thread the update is posted with a weak reference, so a tray destroyed before
      // the task runs is skipped; this needs the tray to be owned by a shared_ptr, as
      // create_gtk_tray does.
      app_.post([tray = weak_from_this(), text] {
        if (auto alive = tray.lock()) alive->show_tooltip(text);
      });
      return {};
    }
    show_tooltip(text);
    return {};
  }

  std::string tooltip() const override {
    std::lock_guard lock(mutex_);
    return tooltip_;
  }

  void set_menu_label(const std::string& entry_id, const std::string& label) override {
    if (menu_) menu_->set_label(entry_id, label);
    if (xembed_) xembed_->set_menu_label(entry_id, label);
  }

 private:
  std::expected<void, std::string> build_status_notifier(GDBusConnection* bus) {
    // The menu is exported at kMenuPath and the item advertises the same path, so the panel finds
    // the menu there.
    menu_ = std::make_unique<DbusMenu>(kMenuPath, config_.menu,
                                       [this](const std::string& entry) { choose(entry); });
    std::optional<SniPixmap> pixmap;
    if (config_.icon) {
      pixmap = sni_pixmap_from_rgba(config_.icon->width, config_.icon->height, config_.icon->rgba);
    }
    auto item = StatusNotifierItem::create(
        bus, {.id = config_.id,
              .title = app_.identity().product_name,
              .tooltip = tooltip(),
              .icon = std::move(pixmap),
              .menu_path = kMenuPath,
              .on_activation = [this](SniActivation kind, int, int) { report(event_for(kind)); },
              .on_watcher =
                  [this](bool present) {
                    // The XEmbed icon hides while a watcher shows the item and reappears when the
                    // watcher goes away.
                    if (xembed_) xembed_->set_visible(!present);
                  }});
    if (!item) return std::unexpected(item.error());
    item_ = std::move(*item);
    return {};
  }

  void build_xembed(bool visible) {
    xembed_ = std::make_unique<XembedStatusIcon>(
        config_.icon, tooltip(), config_.menu,
        XembedStatusIcon::Handlers{[this](const std::string& entry) { choose(entry); },
                                   [this](const TrayIconEvent& event) { report(event); }});
    xembed_->set_visible(visible);
  }

  void show_tooltip(const std::string& text) {
    if (item_) item_->set_tooltip(text);
    if (xembed_) xembed_->set_tooltip(text);
  }

  void choose(const std::string& entry) {
    if (config_.on_menu) config_.on_menu(app_, entry);
  }

  void report(const TrayIconEvent& event) {
    if (config_.on_icon_event) config_.on_icon_event(*this, event);
  }

  App app_;
  TrayConfig config_;
  mutable std::mutex mutex_;
  // Initialized from config_, which is declared above and so is already constructed; moving
  // tooltip_ above config_ would read it before it exists.
  std::string tooltip_ = config_.tooltip;
  std::unique_ptr<DbusMenu> menu_;
  std::unique_ptr<StatusNotifierItem> item_;
  std::unique_ptr<XembedStatusIcon> xembed_;
};

}  // namespace

std::expected<std::shared_ptr<Tray>, std::string> create_gtk_tray(const App& app,
                                                                  TrayConfig config) {
  auto tray = std::make_shared<GtkTray>(app, std::move(config));
  // The tray is already shared when build runs; on failure the only reference drops and the partly
  // built tray is destroyed.
  if (auto built = tray->build(); !built) return std::unexpected(built.error());
  return tray;
}

}  // namespace quorvell::platform
