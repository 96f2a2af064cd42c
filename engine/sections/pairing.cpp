#include "sections/pairing.hpp"

#include "sections/qr_svg.hpp"
#include "sections/settings.hpp"

namespace quorvell::engine {

namespace {

std::string http_url(const std::string& host, std::uint16_t port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string without_trailing_slashes(std::string url) {
  while (url.ends_with('/')) url.pop_back();
  return url;
}

// Why the LAN fields are empty, and what would help, in the language the request prefers.
std::string unreachable_note(const PairingPlace& place, bool private_network_set, const std::string& accept_language) {
  const Localized why =
      is_loopback_host(place.listen_host)
          ? Localized{"引擎只监听本机回环地址（" + place.listen_host + "），局域网内的手机无法直连。",
                      "The engine listens on the loopback address (" + place.listen_host +
                          ") only, so no phone on the local network can reach it directly."}
          : Localized{"未找到可供手机连接的局域网地址。", "No local network address a phone could reach was found."};
  const Localized help =
      private_network_set
          ? Localized{"配对链接使用 Tailscale 内网访问地址。", " The pairing link uses the Tailscale base URL."}
          : Localized{"请以 QUORVELL_HOST=0.0.0.0 重新启动引擎，或填写 Tailscale 内网访问地址。",
                      " Restart it with QUORVELL_HOST=0.0.0.0, or set the Tailscale base URL."};
  return why.pick(accept_language) + help.pick(accept_language);
}

}  // namespace

void add_pairing_route(Router& router, Database& db, PairingPlace place) {
  router.add(boost::beast::http::verb::get, "/api/v1/settings/pairing",
             [&db, place = std::move(place)](const ApiRequest& request) -> ApiResult {
               auto settings = load_settings(db);
               if (!settings) return std::unexpected(internal_error(settings.error()));
               const auto lan_ip = lan_ip_for(place.listen_host, place.network);
               const std::string lan_url = lan_ip ? http_url(*lan_ip, place.port) : "";
               const std::string tailscale = without_trailing_slashes((*settings)["tailscale_base_url"].get<std::string>());
               const std::string base = !tailscale.empty() ? tailscale
                                        : !lan_url.empty() ? lan_url
                                                           : http_url(is_loopback_host(place.listen_host) ? place.listen_host : "127.0.0.1", place.port);
               const std::string pairing_url = base + "/?token=" + place.token;
               auto svg = qr_svg(pairing_url);
               if (!svg) return std::unexpected(internal_error(svg.error()));
               nlohmann::json info = {{"lan_ip", lan_ip.value_or("")},
                                      {"lan_url", lan_url},
                                      {"pairing_url", pairing_url},
                                      {"ios_shortcut_endpoint", base + "/api/v1/inbox"},
                                      {"pairing_qr_svg", svg_data_url(*svg)}};
               if (!lan_ip) info["pairing_note"] = unreachable_note(place, !tailscale.empty(), request.accept_language);
               return Reply{200, std::move(info)};
             });
}

}  // namespace quorvell::engine
