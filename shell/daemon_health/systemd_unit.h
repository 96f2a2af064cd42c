#pragma once

#include <expected>
#include <string>

#include "daemon_health/service_definition.h"

namespace quorvell::daemon_health {

// The unit name of the engine's systemd user service.
inline constexpr const char* kEngineUnit = "quorvell-daemon.service";

// The systemd user unit for `service`: restarted whenever it ends, started with the user's
// session, output appended to the two logs; values quoted and escaped for systemd. An error
// text when a value holds a line break, which no unit line can carry.
[[nodiscard]] std::expected<std::string, std::string> systemd_unit_text(
    const ServiceDefinition& service);

// "systemctl --user daemon-reload", "enable" and "restart" of the unit; the system error's text
// when systemctl cannot run, "systemctl --user <command> failed: " and its trimmed standard
// error when one exits non-zero.
[[nodiscard]] std::expected<void, std::string> systemd_load();

// "systemctl --user disable --now" of the unit, result ignored.
void systemd_unload();

// "systemctl --user daemon-reload" after the unit file is gone, result ignored.
void systemd_forget();

}  // namespace quorvell::daemon_health
