#pragma once

#include <memory>

#include "api/live_event.hpp"
#include "core/record_id.hpp"
#include "llm/llm_services.hpp"
#include "llm/model_gateway.hpp"
#include "registries/brief_contributors.hpp"
#include "registries/inbox_converters.hpp"
#include "reminders/reminder_scheduler.hpp"
#include "reminders/reminder_service.hpp"
#include "sections/inbox_triage_worker.hpp"
#include "storage/database.hpp"
#include "vault/vault_watcher.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine {

// The services the engine builds at start-up and hands to the sections that call them, with the
// registries the sections fill. Every section sends its model calls through the one `gateway`.
struct EngineServices {
  EngineServices(Database& db, RecordIdGenerator& ids, const SettingsLoader& settings,
                 const PublishEvent& publish, std::shared_ptr<llm::LlmServices> llm_services)
      : llm(std::move(llm_services)),
        gateway(std::make_shared<llm::ModelGateway>(llm, llm::http_model_transport())),
        vault(db, ids, settings, publish),
        scheduler(db, ids, publish) {}

  std::shared_ptr<llm::LlmServices> llm;
  std::shared_ptr<llm::ModelGateway> gateway;
  VaultWriter vault;
  ReminderScheduler scheduler;
  // Made once the reminders' and the inbox's stores exist.
  std::unique_ptr<ReminderService> reminders;
  std::unique_ptr<InboxTriageWorker> inbox_triage;
  // Made once the events are known; keeps `vault`'s index in step with outside edits.
  std::unique_ptr<VaultWatcher> vault_watcher;
  InboxConverters inbox_converters;
  BriefContributors brief;
};

}  // namespace quorvell::engine
