/*
 * Builds a libdbusmenu item tree from the entries, publishes it through a DbusmenuServer, and
 * routes each item activation back through on_chosen_ with the entry's id. Each clickable item
 * carries its id as object data under kLineId; set_label finds items by that same data, and the
 * destructor disconnects the activation handlers that point at this object.
 */
#include "platform/gtk/dbus_menu.h"

#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include <utility>

#include "platform/gtk/gobject_ptr.h"

namespace quorvell::platform {
namespace {

constexpr const char* kLineId = "quorvell-line-id";

}  // namespace

struct DbusMenu::Library {
  GObjectPtr<DbusmenuServer> server;
  GObjectPtr<DbusmenuMenuitem> root;
};

DbusMenu::DbusMenu(const std::string& object_path, const std::vector<MenuEntry>& entries,
                   ChosenHandler on_chosen)
    : library_(std::make_unique<Library>()), on_chosen_(std::move(on_chosen)) {
  library_->root = GObjectPtr<DbusmenuMenuitem>::adopt(dbusmenu_menuitem_new());
  for (const MenuEntry& entry : entries) {
    DbusmenuMenuitem* item = dbusmenu_menuitem_new();
    // Separators get only the separator type: no label, id or activation handler, so set_label and
    // clicks never reach them.
    if (entry.separator) {
      dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_TYPE,
                                     DBUSMENU_CLIENT_TYPES_SEPARATOR);
    } else {
      dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, entry.label.c_str());
      dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED,
                                          entry.enabled ? TRUE : FALSE);
      // The item owns this copy of the id and frees it with g_free when the item is finalized.
      g_object_set_data_full(G_OBJECT(item), kLineId, g_strdup(entry.id.c_str()), g_free);
      g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                       G_CALLBACK(+[](DbusmenuMenuitem* chosen, guint, gpointer self) {
                         const char* id =
                             static_cast<const char*>(g_object_get_data(G_OBJECT(chosen), kLineId));
                         static_cast<DbusMenu*>(self)->on_chosen_(id);
                       }),
                       this);
    }
    dbusmenu_menuitem_child_append(library_->root.get(), item);
    g_object_unref(item);  // the parent holds it now
  }
  // The server is made after every child is appended, so the root it exports is already complete.
  library_->server = GObjectPtr<DbusmenuServer>::adopt(dbusmenu_server_new(object_path.c_str()));
  dbusmenu_server_set_root(library_->server.get(), library_->root.get());
}

void DbusMenu::set_label(const std::string& id, const std::string& label) {
  GList* children = dbusmenu_menuitem_get_children(library_->root.get());
  for (GList* child = children; child != nullptr; child = child->next) {
    auto* item = static_cast<DbusmenuMenuitem*>(child->data);
    const char* line = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kLineId));
    // Every item with a matching id is relabeled, so duplicate ids all change together.
    if (line != nullptr && id == line) {
      dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, label.c_str());
    }
  }
}

DbusMenu::~DbusMenu() {
  // Items may outlive this object inside the server's idle queue; cut the handler first.
  GList* children = dbusmenu_menuitem_get_children(library_->root.get());
  for (GList* child = children; child != nullptr; child = child->next) {
    g_signal_handlers_disconnect_by_data(child->data, this);
  }
}

}  // namespace quorvell::platform
