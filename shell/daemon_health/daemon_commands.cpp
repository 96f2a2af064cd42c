/*
 * Adapts the connection and engine operations to command bodies. Each one builds the supervisor
 * environment from the app handle, calls the operation and turns the result into a CommandResult.
 * Operations that return expected pass their error text through unchanged.
 */
#include "daemon_health/daemon_commands.h"

#include "daemon_health/connection_status.h"
#include "daemon_health/connection_switch.h"
#include "daemon_health/engine_home.h"
#include "daemon_health/launch_agent.h"
#include "daemon_health/lifecycle.h"
#include "daemon_health/managed_engine.h"
#include "daemon_health/server_test.h"
#include "daemon_health/sidecar_state.h"

namespace quorvell::daemon_health {
namespace {

// Results keep their fields in the order the page documents.
nlohmann::json as_command_value(const nlohmann::ordered_json& value) {
  // The conversion goes through text, dumping the ordered value and parsing it back as a plain
  // json.
  return nlohmann::json::parse(value.dump());
}

// The value is converted with the json constructor; for example, true becomes the JSON true and a
// token string becomes a JSON string.
template <class T>
CommandResult as_result(std::expected<T, std::string> result) {
  if (!result) return std::unexpected(result.error());
  return nlohmann::json(*result);
}

}  // namespace

CommandResult get_desktop_connection_config_command(const platform::App& app) {
  return as_command_value(to_json(get_connection_status(supervisor_env(app))));
}

CommandResult set_desktop_connection_config_command(const platform::App& app, std::string mode,
                                                    std::string remote_url,
                                                    std::string remote_token) {
  // The tooltip callback captures app by reference; this is sound only because it is called during
  // this call, as the code shows.
  const auto status = set_desktop_connection_config(
      supervisor_env(app), app.state<SidecarState>().get(), mode, remote_url, remote_token,
      [&app](const std::string& text) { update_tray_tooltip(app, text); });
  if (!status) return std::unexpected(status.error());
  return as_command_value(to_json(*status));
}

CommandResult test_server_connection_command(const platform::App&, std::string server_url,
                                             std::string token) {
  return as_command_value(to_json(test_server_connection(server_url, token)));
}

CommandResult ensure_local_daemon_command(const platform::App& app) {
  return as_result(ensure_local_daemon(supervisor_env(app), app.state<SidecarState>().get()));
}

CommandResult check_daemon_health_command(const platform::App& app) {
  // The bool converts implicitly to a JSON boolean, so this command never fails.
  return check_daemon_health(supervisor_env(app));
}

// The page receives the token text itself, or the error text of the read.
CommandResult read_local_auth_token_command(const platform::App& app) {
  return as_result(read_auth_token(supervisor_env(app)));
}

CommandResult set_launchd_autostart_command(const platform::App& app, bool enabled) {
  return as_result(
      set_launchd_autostart(supervisor_env(app), app.state<SidecarState>().get(), enabled));
}

}  // namespace quorvell::daemon_health
