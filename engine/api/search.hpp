#pragma once

#include <memory>
#include <vector>

#include "api/router.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// Rows of the search index kept by a service rather than a collection: their `collection`
// column and the result list they fill.
struct SearchSource {
  std::string collection;
  std::string list;
};

// GET /api/v1/search?q=&scope=: the frame's eight result lists (`todos`, `obsidian_docs`,
// `inbox`, `invest_assets`, `biz_projects`, `biz_contacts`, `software_items`, `agent_sessions`),
// each entry {id, title, snippet?}, filled from the collections that declare that list and
// from the other `sources`. `scope` is "all" or one list name.
void add_search_route(Router& router, Database& db,
                      const std::vector<std::shared_ptr<CollectionStore>>& stores,
                      std::vector<SearchSource> sources = {});

}  // namespace quorvell::engine
