#pragma once

#include <memory>
#include <vector>

#include "api/router.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// GET /api/v1/search?q=&scope=: the frame's eight result lists (`todos`, `obsidian_docs`,
// `inbox`, `invest_assets`, `biz_projects`, `biz_contacts`, `software_items`, `agent_sessions`),
// each entry {id, title, snippet?}, filled from the collections that declare that list.
// `scope` is "all" or one list name.
void add_search_route(Router& router, Database& db,
                      std::vector<std::shared_ptr<CollectionStore>> stores);

}  // namespace quorvell::engine
