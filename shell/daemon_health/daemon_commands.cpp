// The engine supervisor fills in these bodies; until then each answers that it is not
// available yet.
#include "daemon_health/daemon_commands.h"

namespace quorvell::daemon_health {

using commands::command_not_available_yet;

CommandResult get_desktop_connection_config_command(const platform::App&) {
  return command_not_available_yet("get_desktop_connection_config");
}
CommandResult set_desktop_connection_config_command(const platform::App&, std::string, std::string,
                                                    std::string) {
  return command_not_available_yet("set_desktop_connection_config");
}
CommandResult test_server_connection_command(const platform::App&, std::string, std::string) {
  return command_not_available_yet("test_server_connection");
}
CommandResult ensure_local_daemon_command(const platform::App&) {
  return command_not_available_yet("ensure_local_daemon");
}
CommandResult check_daemon_health_command(const platform::App&) {
  return command_not_available_yet("check_daemon_health");
}
CommandResult read_local_auth_token_command(const platform::App&) {
  return command_not_available_yet("read_local_auth_token");
}
CommandResult set_launchd_autostart_command(const platform::App&, bool) {
  return command_not_available_yet("set_launchd_autostart");
}

}  // namespace quorvell::daemon_health
