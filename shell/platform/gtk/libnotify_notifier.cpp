/*
 * Shows desktop notifications through libnotify: create() starts the library once per process and
 * show() posts one notification per call.
 */
#include "platform/gtk/libnotify_notifier.h"

#include <libnotify/notify.h>

namespace quorvell::platform {

std::expected<std::unique_ptr<Notifier>, std::string> LibnotifyNotifier::create(
    const AppIdentity& identity) {
  // An earlier successful init is reused, so a second notifier does not initialise again.
  if (!notify_is_initted() && !notify_init(identity.product_name.c_str())) {
    return std::unexpected("the notification library could not start");
  }
  return std::make_unique<LibnotifyNotifier>();
}

std::expected<void, std::string> LibnotifyNotifier::show(const Notification& notification) {
  NotifyNotification* posted =
      notify_notification_new(notification.title.c_str(), notification.body.c_str(), nullptr);
  if (!notification.sound.empty()) {
    notify_notification_set_hint_string(posted, "sound-name", notification.sound.c_str());
  }
  GError* error = nullptr;
  const gboolean shown = notify_notification_show(posted, &error);
  g_object_unref(posted);
  if (shown) return {};
  // A failure without a GError still yields fixed error text.
  std::string text = error != nullptr ? error->message : "the notification was refused";
  g_clear_error(&error);
  return std::unexpected(text);
}

}  // namespace quorvell::platform
