/*
 * Renders a launch-agent property list from a ServiceDefinition and loads or unloads it with
 * launchctl in a given domain. The engine path, variable names and values, and log paths all pass
 * through xml_escaped. launchd_load always boots out the agent before bootstrapping it, so loading
 * twice replaces the earlier instance.
 */
#include "daemon_health/launchd_agent.h"

#include "daemon_health/child_process.h"
#include "daemon_health/text.h"

namespace quorvell::daemon_health {
namespace {

// Paths may hold "&" or "<"; unescaped they would corrupt the property list.
std::string xml_escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // This covers all five predefined XML entities; for example a&b<c becomes a&amp;b&lt;c.
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string string_line(int indent, std::string_view value) {
  return std::string(static_cast<std::size_t>(indent), ' ') + "<string>" + xml_escaped(value) +
         "</string>\n";
}

}  // namespace

// The agent runs the engine with no arguments. RunAtLoad starts it at load, and KeepAlive has
// launchd restart it whenever it exits.
std::string launchd_plist_text(const ServiceDefinition& service) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n"
      "<dict>\n"
      "  <key>Label</key>\n"
      "  <string>com.quorvell.daemon</string>\n"
      "  <key>ProgramArguments</key>\n"
      "  <array>\n";
  text += string_line(4, service.engine.string());
  text +=
      "  </array>\n"
      "  <key>EnvironmentVariables</key>\n"
      "  <dict>\n";
  // Variables appear in the container's iteration order.
  for (const auto& [name, value] : service.environment) {
    text += "    <key>" + xml_escaped(name) + "</key>\n";
    text += string_line(4, value);
  }
  text +=
      "  </dict>\n"
      "  <key>RunAtLoad</key>\n"
      "  <true/>\n"
      "  <key>KeepAlive</key>\n"
      "  <true/>\n"
      "  <key>StandardOutPath</key>\n";
  text += string_line(2, service.stdout_log.string());
  text += "  <key>StandardErrorPath</key>\n";
  text += string_line(2, service.stderr_log.string());
  text +=
      "</dict>\n"
      "</plist>\n";
  return text;
}

std::expected<void, std::string> launchd_load(const std::string& domain,
                                              const std::filesystem::path& plist) {
  // bootstrap refuses an agent that is already loaded in the domain, so any earlier one is booted
  // out first, and that call's failure is ignored.
  launchd_unload(domain, plist);
  const auto bootstrap = run_to_end("launchctl", {"bootstrap", domain, plist.string()});
  // A launchctl that cannot be run gives run_to_end's error; a non-zero exit gives the trimmed
  // standard error text.
  if (!bootstrap) return std::unexpected(bootstrap.error());
  if (!bootstrap->succeeded()) {
    return std::unexpected("launchctl bootstrap failed: " +
                           trim_unicode_whitespace(lossy_utf8(bootstrap->standard_error)));
  }
  return {};
}

// The result is discarded, so booting out an agent that is not loaded is not reported.
void launchd_unload(const std::string& domain, const std::filesystem::path& plist) {
  (void)run_to_end("launchctl", {"bootout", domain, plist.string()});
}

}  // namespace quorvell::daemon_health
