#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "daemon_health/supervisor_env.h"

namespace quorvell::daemon_health {

// The quick-capture key when none is chosen.
inline constexpr const char* kDefaultQuickCaptureShortcut = "<Alt>space";

// The persisted desktop choices, stored as desktop_config.json in the engine home.
struct DesktopConfig {
  std::string mode = "local";  // "local" or "remote" once normalised
  std::string remote_url;      // without surrounding white space or trailing "/"
  std::string remote_token;    // without surrounding white space
  // GTK accelerator text as written (the shell checks it); blank means the default.
  std::string quick_capture_shortcut = kDefaultQuickCaptureShortcut;

  bool operator==(const DesktopConfig&) const = default;
};

// `config` with mode "remote" only when exactly "remote" (else "local"), the URL trimmed and
// without trailing "/", the token trimmed, a blank quick-capture key replaced by the default.
[[nodiscard]] DesktopConfig normalize_desktop_config(DesktopConfig config);

// The configuration held by the file text `text`, normalised. Tolerant: missing keys take their
// defaults, unknown keys are ignored, an array of up to three strings (mode, URL, token) is
// accepted; a repeated key, a value of the wrong type, trailing text or any other malformation
// gives the default configuration.
[[nodiscard]] DesktopConfig parse_desktop_config(std::string_view text);

// The file text for `config`: two-space indented JSON, keys mode, remote_url, remote_token,
// quick_capture_shortcut, no final newline; or the serialiser's error text.
[[nodiscard]] std::expected<std::string, std::string> serialize_desktop_config(
    const DesktopConfig& config);

// The configuration in the engine home; the default when the file is missing or unreadable.
[[nodiscard]] DesktopConfig load_desktop_config(const SupervisorEnv& env);

// Replaces desktop_config.json in the engine home (created if missing) with `config`, owner-only,
// without ever leaving a half-written file; or the system error's text.
[[nodiscard]] std::expected<void, std::string> save_desktop_config(const SupervisorEnv& env,
                                                                   const DesktopConfig& config);

// The engine base URL in use: the remote URL when the mode is exactly "remote" and the URL has
// visible text (trimmed, without trailing "/"; may become ""), else the local engine URL.
[[nodiscard]] std::string active_base_url(const SupervisorEnv& env, const DesktopConfig& config);

}  // namespace quorvell::daemon_health
