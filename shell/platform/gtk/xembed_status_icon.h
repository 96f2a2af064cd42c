#pragma once
// The older X11 tray (the XEmbed system tray) through GtkStatusIcon, for panels that run no
// StatusNotifierWatcher. GtkStatusIcon is deprecated in GTK 3 but remains the only GTK way to
// reach an XEmbed tray; it goes when GTK 4 does.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/icon.h"
#include "platform/tray.h"

namespace quorvell::platform {

class XembedStatusIcon {
 public:
  struct Handlers {
    std::function<void(const std::string& entry_id)> on_menu;
    std::function<void(const TrayIconEvent&)> on_icon_event;
  };

  // Creates the icon (hidden until `set_visible`) with its right-click menu.
  XembedStatusIcon(const std::optional<Icon>& icon, const std::string& tooltip,
                   const std::vector<MenuEntry>& menu, Handlers handlers);
  XembedStatusIcon(const XembedStatusIcon&) = delete;
  XembedStatusIcon& operator=(const XembedStatusIcon&) = delete;
  ~XembedStatusIcon();

  void set_tooltip(const std::string& text);
  void set_menu_label(const std::string& entry_id, const std::string& label);
  void set_visible(bool visible);

 private:
  void build_menu(const std::vector<MenuEntry>& entries);
  void on_button(const GdkEventButton& event);

  Handlers handlers_;
  GtkStatusIcon* icon_ = nullptr;
  GtkWidget* menu_ = nullptr;
};

}  // namespace quorvell::platform
