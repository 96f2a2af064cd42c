#pragma once

#include <filesystem>
#include <memory>

#include "agents/agent_service.hpp"
#include "api/router.hpp"
#include "core/config.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// POST /api/v1/software/{id}/dispatch-install?provider= (one of the coding agents' ids, default
// "antigravity"): a coding-agent session "安装 {name}" / "Install {name}" working in a folder
// made for it, `$XDG_DATA_HOME/quorvell-installs/<id>/` (outside the engine's home), whose
// install instruction waits for approval with the flag "software_install". 201 with the session.
void add_software_dispatch_route(Router& router, std::shared_ptr<CollectionStore> software,
                                 agents::AgentService& agents, EnvironmentLookup environment);

}  // namespace quorvell::engine
