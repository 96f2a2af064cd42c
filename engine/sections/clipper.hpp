#pragma once

#include "api/router.hpp"
#include "engine_services.hpp"

namespace quorvell::engine {

// POST /api/v1/clipper {url} → 201 {rel_path, doc_id, title, summary_by}: the page clipped into
// the vault, summarised in the request's language, on the outbound pool as it waits on the page
// and a model. Inbox items that hold a web address are clipped the same way when they become an
// "obsidian_clipping"; other items keep the conversion registered before this is called.
void add_clipper_routes(Router& router, EngineServices& services);

}  // namespace quorvell::engine
