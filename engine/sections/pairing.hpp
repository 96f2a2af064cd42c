#pragma once

#include <cstdint>
#include <string>

#include "api/router.hpp"

namespace quorvell::engine {

// The first IPv4 address of a network interface that is up and not the loopback,
// or "127.0.0.1" when there is none.
[[nodiscard]] std::string lan_ipv4_address();

// GET /api/v1/settings/pairing: `lan_ip`, `lan_url` (http://<lan_ip>:<port>), `pairing_url`
// (the page at lan_url with ?token=), `ios_shortcut_endpoint` (the inbox endpoint at lan_url)
// and `pairing_qr_svg` (a data URL of a QR code of pairing_url).
void add_pairing_route(Router& router, std::uint16_t port, std::string token);

}  // namespace quorvell::engine
