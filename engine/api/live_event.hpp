#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace quorvell::engine {

// Sends a live event `{event, payload}` to every connected socket. Called after the change
// it reports is committed.
using PublishEvent = std::function<void(const std::string& event, const nlohmann::json& payload)>;

}  // namespace quorvell::engine
