#pragma once

#include <memory>

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "registries/brief_contributors.hpp"
#include "registries/inbox_converters.hpp"
#include "sections/inbox_triage_worker.hpp"
#include "storage/collection_store.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine {

// POST /api/v1/inbox: a capture, sorted at once by the local rules when it asks for
// `auto_triage` (the item records which rules ran); with a model routed for triage it is also
// queued for `triage`, and with `async_triage` false the answer waits for the model.
// PATCH /api/v1/inbox/{id}: an edit, which ends the item's wait for the model. POST /api/v1/inbox/{id}/convert
// {target_type}: a pending item becomes a record of the target's section in one transaction
// ("archive" only archives); 409 when it is not pending, already converting or the target is
// not offered. Registers the inbox's own clipping target (text items become notes in
// `<prefix>/Inbox/`) and its brief contribution.
void add_inbox_routes(Router& router, std::shared_ptr<CollectionStore> inbox,
                      InboxTriageWorker& triage, InboxConverters& converters, BriefContributors& brief,
                      VaultWriter& vault, PublishEvent publish);

}  // namespace quorvell::engine
