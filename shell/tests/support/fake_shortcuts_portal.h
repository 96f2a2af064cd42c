#pragma once
// Stands in for the desktop portal's org.freedesktop.portal.GlobalShortcuts: opens sessions,
// records the shortcuts bound, and presses and releases them on the test's word.

#include <gio/gio.h>

#include <string>
#include <vector>

namespace quorvell::testing {

struct BoundShortcut {
  std::string id;
  std::string preferred_trigger;
};

class FakeShortcutsPortal {
 public:
  // Takes the portal's name on `connection` (the test fails when it cannot).
  explicit FakeShortcutsPortal(GDBusConnection* connection);
  FakeShortcutsPortal(const FakeShortcutsPortal&) = delete;
  FakeShortcutsPortal& operator=(const FakeShortcutsPortal&) = delete;
  ~FakeShortcutsPortal();

  [[nodiscard]] const std::vector<BoundShortcut>& bound() const { return bound_; }
  // Emits Activated (press) or Deactivated (release) for `id` in the last session.
  void press(const std::string& id);
  void release(const std::string& id);

 private:
  void on_method_call(GDBusMethodInvocation* invocation, std::string_view method,
                      GVariant* parameters);
  void emit_key(const char* signal, const std::string& id);

  GDBusConnection* connection_;
  guint object_id_ = 0;
  std::string session_;
  std::vector<BoundShortcut> bound_;
};

}  // namespace quorvell::testing
