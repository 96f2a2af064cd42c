// Bodies of the engine supervisor's commands (declared in commands/command_table.cpp).
#pragma once

#include <string>

#include "commands/dispatcher.h"
#include "platform/app.h"

namespace quorvell::daemon_health {

using commands::CommandResult;

// Each command body receives the application by const reference and reports through a
// CommandResult. nodiscard makes dropping that result a compiler warning.
[[nodiscard]] CommandResult get_desktop_connection_config_command(const platform::App& app);
// The mode, URL and token arrive as separate strings taken by value.
[[nodiscard]] CommandResult set_desktop_connection_config_command(const platform::App& app,
                                                                  std::string mode,
                                                                  std::string remote_url,
                                                                  std::string remote_token);
// The server URL and token to test are passed in as arguments.
[[nodiscard]] CommandResult test_server_connection_command(const platform::App& app,
                                                           std::string server_url,
                                                           std::string token);
[[nodiscard]] CommandResult ensure_local_daemon_command(const platform::App& app);
[[nodiscard]] CommandResult check_daemon_health_command(const platform::App& app);
[[nodiscard]] CommandResult read_local_auth_token_command(const platform::App& app);
[[nodiscard]] CommandResult set_launchd_autostart_command(const platform::App& app, bool enabled);

}  // namespace quorvell::daemon_health
