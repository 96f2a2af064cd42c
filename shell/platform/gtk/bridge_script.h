// The script injected at document start into the top frame of our own pages: it defines
// window.__QUORVELL_BRIDGE__.invoke(command, args), which posts the request to the shell and
// settles with the reply, read as JSON data (never evaluated as script).
#pragma once

#include <string>
#include <string_view>

namespace quorvell::platform {

inline constexpr std::string_view kBridgeMessageHandler = "quorvell";

// The script text, carrying the key that the shell requires on every request.
[[nodiscard]] std::string bridge_script(std::string_view key);

// A fresh random key (hex), made once per run.
[[nodiscard]] std::string make_bridge_key();

}  // namespace quorvell::platform
