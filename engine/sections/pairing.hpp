#pragma once

#include <cstdint>
#include <string>

#include "api/router.hpp"
#include "sections/lan_address.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// Where the engine listens and what a paired phone gets.
struct PairingPlace {
  // The address the engine listens on, as configured.
  std::string listen_host;
  std::uint16_t port = 0;
  std::string token;
  NetworkView network;
};

// GET /api/v1/settings/pairing: `lan_ip` and `lan_url` (http://<lan_ip>:<port>), both empty when
// no phone on the local network can reach the engine (it listens on loopback only, or no
// address fits), with `pairing_note` saying why; `pairing_url` (the page with ?token=) and
// `ios_shortcut_endpoint` (the inbox endpoint) on the pairing base: the `tailscale_base_url`
// setting when set, else lan_url, else the loopback address; `pairing_qr_svg` a data URL of a
// QR code of pairing_url.
void add_pairing_route(Router& router, Database& db, PairingPlace place);

}  // namespace quorvell::engine
