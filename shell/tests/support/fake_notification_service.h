#pragma once
// Stands in for the desktop's org.freedesktop.Notifications service and records what arrives.

#include <gio/gio.h>

#include <string>
#include <vector>

namespace quorvell::testing {

struct ReceivedNotification {
  std::string app_name;
  std::string summary;
  std::string body;
  std::string sound_name;  // the "sound-name" hint, empty when absent
};

class FakeNotificationService {
 public:
  // Takes the service's name on `connection` (the test fails when it cannot).
  explicit FakeNotificationService(GDBusConnection* connection);
  FakeNotificationService(const FakeNotificationService&) = delete;
  FakeNotificationService& operator=(const FakeNotificationService&) = delete;
  ~FakeNotificationService();

  [[nodiscard]] const std::vector<ReceivedNotification>& received() const { return received_; }

 private:
  void on_method_call(std::string_view method, GVariant* parameters,
                      GDBusMethodInvocation* invocation);

  GDBusConnection* connection_;
  guint object_id_ = 0;
  std::vector<ReceivedNotification> received_;
};

}  // namespace quorvell::testing
