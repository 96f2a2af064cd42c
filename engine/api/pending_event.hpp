#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace quorvell::engine {

// A live event to publish once the transaction that made it has committed.
struct PendingEvent {
  std::string event;
  nlohmann::json payload;
};

}  // namespace quorvell::engine
