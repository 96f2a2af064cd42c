// Opening web links outside the workbench, in the user's default browser.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace quorvell::notify {

inline constexpr std::string_view kOnlyWebLinks = "Only http/https URLs are allowed";

// The program that hands a link to the default browser: "/usr/bin/open" on macOS, "xdg-open"
// (found on PATH) elsewhere.
[[nodiscard]] std::string link_opener_program();

// `url` trimmed of white space at both ends when it then begins with "http://" or "https://"
// (exactly, in lower case); otherwise the refusal text.
[[nodiscard]] std::expected<std::string, std::string> accepted_web_link(std::string_view url);

// Starts `opener` with the accepted link as its only argument, never through a shell, without
// waiting for it (it is reaped when it ends): the refusal text, or the system error's text when
// the program cannot be started.
[[nodiscard]] std::expected<void, std::string> open_web_link(std::string_view url,
                                                             const std::string& opener);

}  // namespace quorvell::notify
