#pragma once

#include "agents/agent_service.hpp"
#include "api/collection.hpp"
#include "api/router.hpp"

namespace quorvell::engine {

// Coding-agent sessions. Listed for the frame's badge through the standard list; sessions are
// made, run and removed only through the routes of add_agent_routes.
[[nodiscard]] Collection agent_session_collection();

// The agents section's own routes under /api/v1/agents: providers, creating and deleting
// sessions, instructions, approvals, stop, logs, diff, commit and the report export.
void add_agent_routes(Router& router, agents::AgentService& service);

}  // namespace quorvell::engine
