#pragma once
// Stands in for a panel's org.kde.StatusNotifierWatcher and records the items that register.

#include <gio/gio.h>

#include <string>
#include <vector>

namespace quorvell::testing {

class FakeStatusNotifierWatcher {
 public:
  // Takes the watcher's name on `connection` (the test fails when it cannot).
  explicit FakeStatusNotifierWatcher(GDBusConnection* connection);
  FakeStatusNotifierWatcher(const FakeStatusNotifierWatcher&) = delete;
  FakeStatusNotifierWatcher& operator=(const FakeStatusNotifierWatcher&) = delete;
  ~FakeStatusNotifierWatcher();

  // The service names (or object paths) that items registered, in order.
  [[nodiscard]] const std::vector<std::string>& items() const { return items_; }

 private:
  GDBusConnection* connection_;
  guint object_id_ = 0;
  std::vector<std::string> items_;
};

}  // namespace quorvell::testing
