/*
 * Works out which address a phone on the local network should use to reach the engine. lan_ip_for
 * takes the listen host and a NetworkView. A loopback host gives nothing and a specific host is
 * returned as it is. A wildcard first tries the kernel's default-route source, then the first
 * suitable interface. system_network puts the real route_source and interface_addresses behind
 * that view, so lan_ip_for never opens a socket itself and can be given other functions.
 */
#include "sections/lan_address.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace quorvell::engine {

namespace {

// Interfaces that carry no home network: container and virtual-machine bridges, virtual
// Ethernet pairs and VPN tunnels.
constexpr std::array<std::string_view, 19> kVirtualPrefixes = {
    "docker", "br-", "virbr", "veth", "lxc", "lxdbr", "cni", "flannel", "podman", "vmnet",
    "vboxnet", "tun", "tap", "wg", "tailscale", "zt", "utun", "ppp", "ipsec"};

// Only dotted-quad IPv4 text parses; hostnames and IPv6 text give nullopt, so every check built on
// this answers false for them.
std::optional<in_addr> parse_ipv4(const std::string& text) {
  in_addr address{};
  if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  return address;
}

bool is_private_ipv4(const std::string& text) {
  auto address = parse_ipv4(text);
  if (!address) return false;
  const std::uint32_t ip = ntohl(address->s_addr);
  return (ip >> 24) == 10 || (ip >> 20) == ((172u << 4) | 1u) || (ip >> 16) == ((192u << 8) | 168u);
}

// An empty host counts as a wildcard, so lan_ip_for goes looking for an address instead of
// returning the empty text.
bool is_wildcard(const std::string& host) { return host.empty() || host == "0.0.0.0" || host == "::" || host == "[::]"; }

bool is_virtual(const InterfaceAddress& entry) {
  // Any point-to-point link counts as virtual whatever its name; otherwise only a name starting
  // with a listed prefix does, so "wg0" and "br-1a2b" are skipped while "eth0" is kept.
  return entry.point_to_point || std::any_of(kVirtualPrefixes.begin(), kVirtualPrefixes.end(),
                                             [&](std::string_view prefix) { return entry.name.starts_with(prefix); });
}

std::optional<std::string> route_source() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  // TEST-NET-1: routed like any outside address, and connecting a UDP socket sends nothing.
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(9);
  inet_pton(AF_INET, "192.0.2.1", &target.sin_addr);
  sockaddr_in source{};
  socklen_t length = sizeof source;
  std::optional<std::string> found;
  // Connecting a UDP socket only fixes the route and local address; getsockname then reads the
  // source address the kernel chose for it.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&source), &length) == 0) {
    std::array<char, INET_ADDRSTRLEN> text{};
    if (inet_ntop(AF_INET, &source.sin_addr, text.data(), text.size()) != nullptr) found = text.data();
  }
  ::close(fd);
  return found;
}

std::vector<InterfaceAddress> interface_addresses() {
  std::vector<InterfaceAddress> found;
  ifaddrs* interfaces = nullptr;
  // When getifaddrs fails the list comes back empty, so lan_ip_for has no interface to fall back
  // to.
  if (getifaddrs(&interfaces) != 0) return found;
  for (ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
    // Entries without an address and non-IPv4 entries are skipped; an interface with several IPv4
    // addresses yields one entry for each.
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    sockaddr_in address{};
    // The address is copied into a sockaddr_in instead of being read through the generic sockaddr
    // pointer.
    std::memcpy(&address, i->ifa_addr, sizeof address);
    std::array<char, INET_ADDRSTRLEN> text{};
    if (inet_ntop(AF_INET, &address.sin_addr, text.data(), text.size()) == nullptr) continue;
    found.push_back({.name = i->ifa_name,
                     .ipv4 = text.data(),
                     .up = (i->ifa_flags & IFF_UP) != 0,
                     .loopback = (i->ifa_flags & IFF_LOOPBACK) != 0,
                     .point_to_point = (i->ifa_flags & IFF_POINTOPOINT) != 0});
  }
  // Freed only after every name and address has been copied into owned strings.
  freeifaddrs(interfaces);
  return found;
}

}  // namespace

NetworkView system_network() { return {.default_route_source = route_source, .interfaces = interface_addresses}; }

bool is_loopback_host(const std::string& host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  auto address = parse_ipv4(host);
  return address && (ntohl(address->s_addr) >> 24) == 127;
}

std::optional<std::string> lan_ip_for(const std::string& listen_host, const NetworkView& network) {
  if (is_loopback_host(listen_host)) return std::nullopt;
  if (!is_wildcard(listen_host)) return listen_host;
  // A route source inside 127/8 is ignored, so a machine whose only route is loopback falls
  // through to the interface scan.
  if (auto source = network.default_route_source(); source && !is_loopback_host(*source)) return source;
  for (const auto& entry : network.interfaces()) {
    // The first match in getifaddrs order wins; an interface that is down, or that holds a public
    // address, is passed over.
    if (entry.up && !entry.loopback && !is_virtual(entry) && is_private_ipv4(entry.ipv4)) return entry.ipv4;
  }
  return std::nullopt;
}

}  // namespace quorvell::engine
