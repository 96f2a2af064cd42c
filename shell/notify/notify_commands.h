// Bodies of the notification and link commands (declared in commands/command_table.cpp).
#pragma once

#include <string>

#include "commands/dispatcher.h"
#include "platform/app.h"

namespace quorvell::notify {

[[nodiscard]] commands::CommandResult send_native_notification_command(const platform::App& app,
                                                                       std::string title,
                                                                       std::string body);
[[nodiscard]] commands::CommandResult open_external_url_command(const platform::App& app,
                                                                std::string url);

}  // namespace quorvell::notify
