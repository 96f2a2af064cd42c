#pragma once

#include "api/router.hpp"
#include "engine_services.hpp"

namespace quorvell::engine {

// The notes page's routes over the notes index:
// GET /api/v1/obsidian/tree: {vault_configured, total_docs, tree, vault_error?};
// GET and PUT /api/v1/obsidian/docs/{id}: {id, title, rel_path, doc_type, tags, body,
// content_sha256}; PUT takes `tags`, `body` and `base_sha256`;
// POST /api/v1/obsidian/reindex: {indexed, removed}, published as "obsidian.reindexed".
void add_obsidian_routes(Router& router, EngineServices& services, PublishEvent publish);

}  // namespace quorvell::engine
