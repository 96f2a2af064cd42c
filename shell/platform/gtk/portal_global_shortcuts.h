#pragma once
// System-wide hot keys through the desktop portal (org.freedesktop.portal.GlobalShortcuts),
// the way that works under Wayland, where programs cannot grab keys themselves. The desktop
// may ask the user to confirm or change the keys; it reports presses and releases.

#include <gio/gio.h>

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/global_shortcuts.h"
#include "platform/gtk/gobject_ptr.h"

namespace quorvell::platform {

// The portal's trigger text for `shortcut`, such as "ALT+space".
[[nodiscard]] std::string portal_trigger(const Shortcut& shortcut);

class PortalGlobalShortcuts final : public GlobalShortcuts {
 public:
  // True when the desktop portal on `bus` offers the global-shortcuts interface.
  [[nodiscard]] static bool offered(GDBusConnection* bus);

  PortalGlobalShortcuts(App app, GDBusConnection* bus);
  PortalGlobalShortcuts(const PortalGlobalShortcuts&) = delete;
  PortalGlobalShortcuts& operator=(const PortalGlobalShortcuts&) = delete;
  ~PortalGlobalShortcuts() override;

  // Asks the portal to bind the combination (opening a session first) and answers at once: the
  // portal settles the binding with the user later, and a refusal is only ever silence.
  [[nodiscard]] std::expected<void, std::string> register_shortcut(
      const Shortcut& shortcut, ShortcutHandler handler) override;
  // The portal has no call to unbind one shortcut of a session: its presses are ignored from
  // now on.
  void unregister_shortcut(const Shortcut& shortcut) override;

 private:
  struct Binding {
    std::string id;
    Shortcut shortcut;
    ShortcutHandler handler;
  };

  [[nodiscard]] std::string next_request(guint* subscription, GDBusSignalCallback on_response);
  void create_session();
  void on_session(GVariant* results);
  void bind();
  void on_key(const char* shortcut_id, ShortcutState state);

  App app_;
  GObjectPtr<GDBusConnection> bus_;
  std::vector<Binding> bindings_;
  std::string session_;
  bool session_requested_ = false;
  int requests_ = 0;
  guint session_response_ = 0;
  guint activated_ = 0;
  guint deactivated_ = 0;
};

}  // namespace quorvell::platform
