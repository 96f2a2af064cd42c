#pragma once

#include <memory>

#include "api/router.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// Ledger entries: newest `occurred_at` first, filtered by `category`; created and deleted, never
// changed.
[[nodiscard]] Collection cost_collection();

// Sets the ledger's rules (currency codes, the direction from the category, `occurred_at` set
// by the engine) and adds GET /api/v1/costs/summary?currency= (CNY when absent).
void add_cost_routes(Router& router, std::shared_ptr<CollectionStore> costs);

}  // namespace quorvell::engine
