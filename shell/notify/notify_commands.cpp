// The tray and notifications work fills in these bodies; until then each answers that it is not
// available yet.
#include "notify/notify_commands.h"

namespace quorvell::notify {

commands::CommandResult send_native_notification_command(const platform::App&, std::string,
                                                         std::string) {
  return commands::command_not_available_yet("send_native_notification");
}

commands::CommandResult open_external_url_command(const platform::App&, std::string) {
  return commands::command_not_available_yet("open_external_url");
}

}  // namespace quorvell::notify
