#include "sections/pairing.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

#include "sections/qr_svg.hpp"

namespace quorvell::engine {

std::string lan_ipv4_address() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return "127.0.0.1";
  std::string found;
  for (ifaddrs* i = interfaces; i != nullptr && found.empty(); i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) continue;
    sockaddr_in address{};
    std::memcpy(&address, i->ifa_addr, sizeof address);
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) != nullptr) found = text;
  }
  freeifaddrs(interfaces);
  return found.empty() ? "127.0.0.1" : found;
}

void add_pairing_route(Router& router, std::uint16_t port, std::string token) {
  router.add(boost::beast::http::verb::get, "/api/v1/settings/pairing",
             [port, token](const ApiRequest&) -> ApiResult {
               const std::string ip = lan_ipv4_address();
               const std::string lan_url = "http://" + ip + ":" + std::to_string(port);
               const std::string pairing_url = lan_url + "/?token=" + token;
               auto svg = qr_svg(pairing_url);
               if (!svg) return std::unexpected(internal_error(svg.error()));
               return Reply{200,
                            {{"lan_ip", ip},
                             {"lan_url", lan_url},
                             {"pairing_url", pairing_url},
                             {"ios_shortcut_endpoint", lan_url + "/api/v1/inbox"},
                             {"pairing_qr_svg", svg_data_url(*svg)}}};
             });
}

}  // namespace quorvell::engine
