// One request from a page to the shell: a command name, its JSON arguments and the channel that
// settles the page's promise (a JSON value, or an error text that rejects it as a plain string).
#pragma once

#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace quorvell::platform {

using CommandReply = std::expected<nlohmann::json, std::string>;

struct InvokeRequest {
  std::string command;
  nlohmann::json args;  // an object, or null when the page passed none
  // Call exactly once, on the event-loop thread.
  std::function<void(CommandReply)> reply;
};

}  // namespace quorvell::platform
