// Bodies of the notification and link commands (declared in commands/command_table.cpp).
#pragma once

#include <string>

#include "commands/dispatcher.h"
#include "platform/app.h"

namespace quorvell::notify {

// The notification sound: "Glass" on macOS, the freedesktop sound theme's message sound here.
[[nodiscard]] std::string notification_sound();

// Posts a system notification with the title, the body and the sound: null, or the
// notification service's error text.
[[nodiscard]] commands::CommandResult send_native_notification_command(const platform::App& app,
                                                                       std::string title,
                                                                       std::string body);

// Opens a web link in the default browser: null, the refusal text for anything but an
// http/https link, or the system error's text when the opener cannot be started.
[[nodiscard]] commands::CommandResult open_external_url_command(const platform::App& app,
                                                                std::string url);

}  // namespace quorvell::notify
