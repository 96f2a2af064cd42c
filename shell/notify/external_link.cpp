#include "notify/external_link.h"

#include "daemon_health/child_process.h"
#include "daemon_health/text.h"

namespace quorvell::notify {

std::string link_opener_program() {
#if defined(__APPLE__)
  return "/usr/bin/open";
#else
  return "xdg-open";
#endif
}

std::expected<std::string, std::string> accepted_web_link(std::string_view url) {
  std::string trimmed = daemon_health::trim_unicode_whitespace(url);
  if (!trimmed.starts_with("http://") && !trimmed.starts_with("https://")) {
    return std::unexpected(std::string(kOnlyWebLinks));
  }
  return trimmed;
}

std::expected<void, std::string> open_web_link(std::string_view url, const std::string& opener) {
  auto link = accepted_web_link(url);
  if (!link) return std::unexpected(link.error());
  // Every accepted link begins with "http", so the opener cannot take it for an option.
  return daemon_health::spawn_detached(opener, {*link});
}

}  // namespace quorvell::notify
