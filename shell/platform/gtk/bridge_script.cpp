/*
 * Fills the page bridge script with a per-run key, and makes that key from the system's random
 * device.
 */
#include "platform/gtk/bridge_script.h"

#include <array>
#include <cstdio>
#include <random>

namespace quorvell::platform {

namespace {

constexpr std::string_view kKeyPlaceholder = "@BRIDGE_KEY@";

// JSON.parse and JSON.stringify are captured when the script first runs, so page code that later
// replaces them does not change how requests and replies are encoded; a second run finds the
// bridge already defined and stops.
constexpr std::string_view kScript = R"js((() => {
  const channel = window.webkit && window.webkit.messageHandlers &&
    window.webkit.messageHandlers.quorvell;
  if (!channel || window.__QUORVELL_BRIDGE__) return;
  const key = '@BRIDGE_KEY@';
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const bridge = Object.freeze({
    async invoke(command, args) {
      const request = stringify({ key, command: String(command), args: args === undefined ? null : args });
      const reply = parse(await channel.postMessage(request));
      if (reply.ok) return reply.value;
      throw reply.error;
    },
  });
  Object.defineProperty(window, '__QUORVELL_BRIDGE__', { value: bridge, enumerable: false });
})();)js";

}  // namespace

std::string bridge_script(std::string_view key) {
  std::string script(kScript);
  script.replace(script.find(kKeyPlaceholder), kKeyPlaceholder.size(), key);
  return script;
}

std::string make_bridge_key() {
  std::random_device source;
  std::string key;
  // Eight zero-padded hex groups from separate random draws; where unsigned int is 32 bits each
  // group has eight digits, giving 64 characters.
  for (int i = 0; i < 8; ++i) {
    std::array<char, 9> part{};
    std::snprintf(part.data(), part.size(), "%08x", source());
    key += part.data();
  }
  return key;
}

}  // namespace quorvell::platform
