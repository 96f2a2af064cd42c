#pragma once

#include <memory>

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// Adds the standard endpoints the collection's Operations allow, under /api/v1/<route>:
// GET list (with its filters), POST create (201), GET/PATCH/DELETE (204) one record by id.
// Each write publishes "<area>.created", "<area>.updated" or "<area>.deleted" with the id.
void add_collection_routes(Router& router, std::shared_ptr<CollectionStore> store,
                           PublishEvent publish);

}  // namespace quorvell::engine
