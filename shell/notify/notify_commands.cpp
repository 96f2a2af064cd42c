/*
 * Command bodies for notifications and external links; each returns null on success, or passes
 * through the error text from the notifier or the link opener.
 */
#include "notify/notify_commands.h"

#include "notify/external_link.h"

namespace quorvell::notify {

std::string notification_sound() {
#if defined(__APPLE__)
  return "Glass";
#else
  return "message-new-instant";
#endif
}

commands::CommandResult send_native_notification_command(const platform::App& app,
                                                         std::string title, std::string body) {
  platform::Notifier* notifier = app.notifier();
  // The notifier exists only when the builder enabled notifications, so its absence is reported
  // rather than dereferenced.
  if (notifier == nullptr) return std::unexpected("the notification facility is not registered");
  auto shown = notifier->show({std::move(title), std::move(body), notification_sound()});
  if (!shown) return std::unexpected(shown.error());
  return nullptr;
}

commands::CommandResult open_external_url_command(const platform::App&, std::string url) {
  auto opened = open_web_link(url, link_opener_program());
  if (!opened) return std::unexpected(opened.error());
  return nullptr;
}

}  // namespace quorvell::notify
