#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvell::engine {

// An IPv4 address of a network interface.
struct InterfaceAddress {
  std::string name;
  std::string ipv4;
  bool up = false;
  bool loopback = false;
  bool point_to_point = false;
};

// What the machine's network looks like, behind functions so tests can stand in for it.
struct NetworkView {
  // The source address the kernel picks for the default route; nullopt without one.
  std::function<std::optional<std::string>()> default_route_source;
  std::function<std::vector<InterfaceAddress>()> interfaces;
};

// The machine's own network: a UDP socket connected (nothing is sent) towards a documentation
// address for the default route's source, getifaddrs for the interfaces.
[[nodiscard]] NetworkView system_network();

// True when `host` can only be reached from this machine ("localhost", 127.0.0.0/8, ::1).
[[nodiscard]] bool is_loopback_host(const std::string& host);

// The address a phone on the local network reaches an engine listening on `listen_host` at:
// a specific listen address itself; for a wildcard ("0.0.0.0", "::" or empty) the default
// route's source address, else the first private IPv4 address of an interface that is up and
// is no loopback, bridge, container link or tunnel. nullopt for a loopback-only engine or when
// nothing fits.
[[nodiscard]] std::optional<std::string> lan_ip_for(const std::string& listen_host, const NetworkView& network);

}  // namespace quorvell::engine
