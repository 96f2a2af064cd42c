#pragma once

#include "api/collection.hpp"

namespace quorvell::engine {

// Coding-agent sessions. Listed for the frame's badge; sessions are started by the agents
// section's own actions, so the standard create and update endpoints are not offered.
[[nodiscard]] Collection agent_session_collection();

}  // namespace quorvell::engine
