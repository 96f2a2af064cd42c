#pragma once

#include <memory>

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "engine_services.hpp"
#include "sections/renewal_roll.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// Software entries: by name, filtered by `category`.
[[nodiscard]] Collection software_collection();

// The software section beyond the standard endpoints: the password guard, currency codes and
// http(s) addresses checked on every write; the renewal reminder (seven days before, critical)
// kept in the entry's own writes; the inbox target "software"; POST software/{id}/note (the
// install guide). Answers the roller that moves passed renewals forward, for the engine to
// start and stop.
[[nodiscard]] std::unique_ptr<RenewalRoller> add_software_routes(
    Router& router, std::shared_ptr<CollectionStore> software, EngineServices& services,
    const PublishEvent& publish);

}  // namespace quorvell::engine
