#pragma once

#include <memory>

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "engine_services.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// Business projects: newest first, filtered by `stage`.
[[nodiscard]] Collection biz_project_collection();
// Business contacts: the soonest follow-up first, those without one last.
[[nodiscard]] Collection biz_contact_collection();

struct BusinessStores {
  std::shared_ptr<CollectionStore> projects;
  std::shared_ptr<CollectionStore> contacts;
};

// The business section beyond the standard endpoints: each contact's follow-up reminder kept in
// the contact's own writes, POST business/contacts/{id}/followup-done, POST
// business/projects/{id}/note, the inbox target "biz_project" and today's due follow-ups and
// active projects.
void add_business_routes(Router& router, const BusinessStores& stores, EngineServices& services,
                         const PublishEvent& publish);

}  // namespace quorvell::engine
