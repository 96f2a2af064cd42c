/*
 * Puts a tray icon in an XEmbed tray through GtkStatusIcon, with a GtkMenu popped up on the icon's
 * popup-menu signal. The constructor builds icon and menu and wires GTK signals to this object.
 * Button presses and releases become TrayIconEvent values, and menu choices become entry ids read
 * back from data attached to each item. The destructor disconnects every handler bound to this
 * object before freeing.
 */
#include "platform/gtk/xembed_status_icon.h"

#include <utility>

namespace quorvell::platform {
namespace {

constexpr const char* kEntryId = "quorvell-entry-id";

// X numbers buttons 1 left, 2 middle, 3 right; any other number, such as 8, is reported as Left.
MouseButton mouse_button(guint number) {
  if (number == 2) return MouseButton::Middle;
  if (number == 3) return MouseButton::Right;
  return MouseButton::Left;
}

GdkPixbuf* pixbuf_from(const Icon& icon) {
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  // Rows are packed, so the stride is width * 4: a 16 by 16 icon has stride 64 and needs 1024
  // bytes in rgba.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                icon.height, icon.width * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

XembedStatusIcon::XembedStatusIcon(const std::optional<Icon>& icon, const std::string& tooltip,
                                   const std::vector<MenuEntry>& menu, Handlers handlers)
    : handlers_(std::move(handlers)) {
  if (icon) {
    GdkPixbuf* pixbuf = pixbuf_from(*icon);
    icon_ = gtk_status_icon_new_from_pixbuf(pixbuf);
    g_object_unref(pixbuf);
  } else {
    icon_ = gtk_status_icon_new();
  }
  gtk_status_icon_set_visible(icon_, FALSE);
  gtk_status_icon_set_tooltip_text(icon_, tooltip.c_str());
  build_menu(menu);

  const auto button = +[](GtkStatusIcon*, GdkEventButton* event, gpointer self) -> gboolean {
    static_cast<XembedStatusIcon*>(self)->on_button(*event);
    // FALSE leaves the press unhandled, so GtkStatusIcon still goes on to its own reaction, such
    // as emitting popup-menu on a right click.
    return FALSE;
  };
  g_signal_connect(icon_, "button-press-event", G_CALLBACK(button), this);
  g_signal_connect(icon_, "button-release-event", G_CALLBACK(button), this);
  g_signal_connect(
      icon_, "popup-menu",
      G_CALLBACK(+[](GtkStatusIcon* status_icon, guint number, guint time, gpointer self) {
        gtk_menu_popup(GTK_MENU(static_cast<XembedStatusIcon*>(self)->menu_), nullptr, nullptr,
                       gtk_status_icon_position_menu, status_icon, number, time);
      }),
      this);
}

XembedStatusIcon::~XembedStatusIcon() {
  // Disconnecting first keeps a late signal from calling into this object while it is torn down.
  g_signal_handlers_disconnect_by_data(icon_, this);
  g_object_unref(icon_);
  gtk_widget_destroy(menu_);
}

void XembedStatusIcon::set_tooltip(const std::string& text) {
  gtk_status_icon_set_tooltip_text(icon_, text.c_str());
}

void XembedStatusIcon::set_visible(bool visible) {
  gtk_status_icon_set_visible(icon_, visible ? TRUE : FALSE);
}

G_GNUC_END_IGNORE_DEPRECATIONS

void XembedStatusIcon::set_menu_label(const std::string& entry_id, const std::string& label) {
  // The returned list is new but its widgets are not referenced, so only the list is freed.
  // Separators carry no id and are skipped; every item with a matching id is relabelled.
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu_));
  for (GList* item = items; item != nullptr; item = item->next) {
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item->data), kEntryId));
    if (id != nullptr && entry_id == id) gtk_menu_item_set_label(GTK_MENU_ITEM(item->data), label.c_str());
  }
  g_list_free(items);
}

void XembedStatusIcon::build_menu(const std::vector<MenuEntry>& entries) {
  menu_ = gtk_menu_new();
  for (const MenuEntry& entry : entries) {
    GtkWidget* item = entry.separator ? gtk_separator_menu_item_new()
                                      : gtk_menu_item_new_with_label(entry.label.c_str());
    gtk_widget_set_sensitive(item, entry.enabled ? TRUE : FALSE);
    if (!entry.separator) {
      // The item keeps its own copy of the id, freed with the item, so the activate handler can
      // read it back later.
      g_object_set_data_full(G_OBJECT(item), kEntryId, g_strdup(entry.id.c_str()), g_free);
      g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, gpointer self) {
                         const char* id = static_cast<const char*>(
                             g_object_get_data(G_OBJECT(chosen), kEntryId));
                         static_cast<XembedStatusIcon*>(self)->handlers_.on_menu(id);
                       }),
                       this);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu_), item);
  }
  // New GTK 3 widgets start hidden; without this the menu would pop up empty.
  gtk_widget_show_all(menu_);
}

void XembedStatusIcon::on_button(const GdkEventButton& event) {
  TrayIconEvent reported;
  reported.button = mouse_button(event.button);
  // GDK sends plain presses before GDK_2BUTTON_PRESS, so a double click arrives as Click Down,
  // Click Up, Click Down, DoubleClick Down, Click Up.
  reported.kind =
      event.type == GDK_2BUTTON_PRESS ? TrayIconEventKind::DoubleClick : TrayIconEventKind::Click;
  reported.state = event.type == GDK_BUTTON_RELEASE ? ButtonState::Up : ButtonState::Down;
  handlers_.on_icon_event(reported);
}

}  // namespace quorvell::platform
