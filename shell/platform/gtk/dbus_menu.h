#pragma once
// A menu exported over D-Bus with the com.canonical.dbusmenu protocol (through libdbusmenu),
// which is how a StatusNotifierItem hands its menu to the panel.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/tray.h"

namespace quorvell::platform {

class DbusMenu {
 public:
  using ChosenHandler = std::function<void(const std::string& id)>;

  // Exports `entries`, in order, at `object_path` on the session bus; `on_chosen` receives the
  // identifier of each item the user clicks. The export completes once the main loop runs.
  DbusMenu(const std::string& object_path, const std::vector<MenuEntry>& entries,
           ChosenHandler on_chosen);
  DbusMenu(const DbusMenu&) = delete;
  DbusMenu& operator=(const DbusMenu&) = delete;
  ~DbusMenu();

  // Changes the label of the item `id`; the panel is told of the change.
  void set_label(const std::string& id, const std::string& label);

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  ChosenHandler on_chosen_;
};

}  // namespace quorvell::platform
