#pragma once
// Notifications through the desktop's freedesktop notification service, with libnotify.

#include <expected>
#include <memory>
#include <string>

#include "platform/app_config.h"
#include "platform/notifier.h"

namespace quorvell::platform {

class LibnotifyNotifier final : public Notifier {
 public:
  // Starts libnotify under the product's name, which the service shows as the sender; the
  // error text when the library cannot start.
  [[nodiscard]] static std::expected<std::unique_ptr<Notifier>, std::string> create(
      const AppIdentity& identity);

  // Posts the notification with the sound as the "sound-name" hint; the service's error text
  // when it refuses or when no service runs.
  [[nodiscard]] std::expected<void, std::string> show(const Notification& notification) override;
};

}  // namespace quorvell::platform
