/*
 * Writes and drives the engine's systemd user unit. systemd_unit_text renders a ServiceDefinition
 * into unit text, rejecting line breaks and escaping specifiers and quotes. The load, unload and
 * forget calls run systemctl --user commands in order, turning a failed exit into text that names
 * the first subcommand.
 */
#include "daemon_health/systemd_unit.h"

#include <initializer_list>
#include <vector>

#include "daemon_health/child_process.h"
#include "daemon_health/text.h"

namespace quorvell::daemon_health {
namespace {

bool holds_line_break(std::string_view text) {
  return text.find_first_of("\n\r") != std::string_view::npos;
}

// systemd expands "%" specifiers everywhere, and "$" in command lines.
std::string escape_specifiers(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // Doubles each '%', so "50%" becomes "50%%".
    if (c == '%') escaped += '%';
    escaped += c;
  }
  return escaped;
}

// A double-quoted word as systemd's unit parser reads it.
std::string quoted(std::string_view text, bool in_command_line) {
  std::string escaped = "\"";
  // Specifiers are escaped first, then backslash and quote: a"b$c% in a command line becomes
  // "a\"b$$c%%".
  for (const char c : escape_specifiers(text)) {
    if (c == '\\' || c == '"') escaped += '\\';
    if (c == '$' && in_command_line) escaped += '$';
    escaped += c;
  }
  return escaped + "\"";
}

std::expected<void, std::string> run_systemctl(std::initializer_list<std::string> arguments) {
  std::vector<std::string> all{"--user"};
  all.insert(all.end(), arguments);
  const auto run = run_to_end("systemctl", all);
  if (!run) return std::unexpected(run.error());
  if (!run->succeeded()) {
    // The first argument names the command, as in "systemctl --user enable failed: ...".
    return std::unexpected("systemctl --user " + *arguments.begin() +
                           " failed: " + trim_unicode_whitespace(lossy_utf8(run->standard_error)));
  }
  return {};
}

}  // namespace

std::expected<std::string, std::string> systemd_unit_text(const ServiceDefinition& service) {
  std::vector<std::string> values{service.engine.string(), service.stdout_log.string(),
                                  service.stderr_log.string()};
  for (const auto& [name, value] : service.environment) values.push_back(value);
  // A checked value with a line break would otherwise split its line and start a new unit
  // directive.
  for (const auto& value : values) {
    if (holds_line_break(value)) {
      return std::unexpected("a systemd unit cannot hold the line break in " + value);
    }
  }

  std::string text =
      "[Unit]\n"
      "Description=Quorvell local engine\n"
      // Keep restarting however often it ends, as a launch agent with KeepAlive does.
      "StartLimitIntervalSec=0\n"
      "\n"
      "[Service]\n"
      "Type=simple\n";
  text += "ExecStart=" + quoted(service.engine.string(), true) + "\n";
  for (const auto& [name, value] : service.environment) {
    text += "Environment=" + quoted(name + "=" + value, false) + "\n";
  }
  text +=
      "Restart=always\n"
      "RestartSec=2\n";
  // Log paths get only specifier escaping, not quotes.
  text += "StandardOutput=append:" + escape_specifiers(service.stdout_log.string()) + "\n";
  text += "StandardError=append:" + escape_specifiers(service.stderr_log.string()) + "\n";
  text +=
      "\n"
      "[Install]\n"
      "WantedBy=default.target\n";
  return text;
}

std::expected<void, std::string> systemd_load() {
  // daemon-reload comes first so systemd reads the newly written file before enable and restart;
  // restart rather than start makes an already running engine pick up the new definition.
  if (auto reloaded = run_systemctl({"daemon-reload"}); !reloaded) return reloaded;
  if (auto enabled = run_systemctl({"enable", kEngineUnit}); !enabled) return enabled;
  return run_systemctl({"restart", kEngineUnit});
}

// --now stops the running engine as well as disabling it.
void systemd_unload() {
  (void)run_systemctl({"disable", "--now", kEngineUnit});
}

void systemd_forget() {
  (void)run_systemctl({"daemon-reload"});
}

}  // namespace quorvell::daemon_health
