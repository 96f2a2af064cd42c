/*
 * Builds the shell's command dispatcher, registering each command under its exact name with its
 * kind, the argument keys it reads and the function that runs it. Each add lists as many template
 * types as it has argument keys. Most bodies come from the daemon health, notification and
 * shortcut modules; only the connection query goes through a local wrapper.
 */
#include "commands/command_table.h"

#include "daemon_health/daemon_commands.h"
#include "notify/notify_commands.h"
#include "shortcuts/quick_capture_key.h"
#include "shortcuts/shortcuts.h"

namespace quorvell::commands {
namespace {

// The connection as the supervisor reports it, with the quick-capture key's outcome.
CommandResult desktop_connection_config_command(const platform::App& app) {
  auto status = daemon_health::get_desktop_connection_config_command(app);
  // The quick-capture key's fields are merged into the connection object. When the status call
  // fails, its error passes through without them.
  if (status) status->update(shortcuts::quick_capture_fields(shortcuts::quick_capture_status(app)));
  return status;
}

}  // namespace

Dispatcher make_command_dispatcher() {
  using daemon_health::check_daemon_health_command;
  using daemon_health::ensure_local_daemon_command;
  using daemon_health::read_local_auth_token_command;
  using daemon_health::set_desktop_connection_config_command;
  using daemon_health::set_launchd_autostart_command;
  using daemon_health::test_server_connection_command;
  using enum CommandKind;
  using text = std::string;

  Dispatcher dispatcher;
  // This command maps to the local wrapper rather than the daemon_health function, so its answer
  // includes the quick-capture status.
  dispatcher.add("get_desktop_connection_config", Async, {},
                 &desktop_connection_config_command);
  // Each argument key pairs with the template type at the same position: here three text values
  // for mode, remoteUrl and remoteToken.
  dispatcher.add<text, text, text>("set_desktop_connection_config", Async,
                                   {"mode", "remoteUrl", "remoteToken"},
                                   &set_desktop_connection_config_command);
  dispatcher.add<text, text>("test_server_connection", Async, {"serverUrl", "token"},
                             &test_server_connection_command);
  dispatcher.add("ensure_local_daemon", Async, {}, &ensure_local_daemon_command);
  dispatcher.add("check_daemon_health", Async, {}, &check_daemon_health_command);
  // read_local_auth_token and the URL, notification and shortcut commands are Sync; every other
  // command is Async.
  dispatcher.add("read_local_auth_token", Sync, {}, &read_local_auth_token_command);
  dispatcher.add<bool>("set_launchd_autostart", Async, {"enabled"}, &set_launchd_autostart_command);
  dispatcher.add<text>("open_external_url", Sync, {"url"}, &notify::open_external_url_command);
  dispatcher.add<text, text>("send_native_notification", Sync, {"title", "body"},
                             &notify::send_native_notification_command);
  dispatcher.add<text>("set_quick_capture_shortcut", Sync, {"accelerator"},
                       &shortcuts::set_quick_capture_shortcut_command);
  dispatcher.add("hide_quick_capture", Sync, {}, &shortcuts::hide_quick_capture_command);
  return dispatcher;
}

}  // namespace quorvell::commands
