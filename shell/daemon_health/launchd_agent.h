#pragma once

#include <expected>
#include <string>

#include "daemon_health/service_definition.h"

namespace quorvell::daemon_health {

// The launch-agent property list for `service` (label com.quorvell.daemon, RunAtLoad and
// KeepAlive true), with every inserted value XML-escaped.
[[nodiscard]] std::string launchd_plist_text(const ServiceDefinition& service);

// "launchctl bootout <domain> <plist>" (result ignored), then "launchctl bootstrap <domain>
// <plist>"; the system error's text when launchctl cannot run, "launchctl bootstrap failed: "
// and its trimmed standard error when it exits non-zero.
[[nodiscard]] std::expected<void, std::string> launchd_load(const std::string& domain,
                                                            const std::filesystem::path& plist);

// "launchctl bootout <domain> <plist>", result ignored.
void launchd_unload(const std::string& domain, const std::filesystem::path& plist);

}  // namespace quorvell::daemon_health
