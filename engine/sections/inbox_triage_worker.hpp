#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "api/live_event.hpp"
#include "llm/llm_services.hpp"
#include "llm/model_gateway.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// Sorts inbox items with the model routed for "inbox_triage", in the background. An item waits
// with `triage_state` "queued" (set by the capture, which already stored the local rules'
// result); the model's answer replaces that result only while the item is still pending and
// queued, that is not converted, archived or edited meanwhile (an edit ends the wait). A model
// that fails, times out or answers garbage leaves the rules' result. Either way the item ends
// "done" and "inbox.triaged" {id, triage_source} is published.
class InboxTriageWorker {
 public:
  static constexpr std::size_t kQueueCapacity = 256;
  static constexpr std::chrono::seconds kTimeLimit{30};

  InboxTriageWorker(std::shared_ptr<CollectionStore> inbox, std::shared_ptr<llm::LlmServices> llm,
                    std::shared_ptr<llm::ModelGateway> gateway, PublishEvent publish);
  ~InboxTriageWorker();
  InboxTriageWorker(const InboxTriageWorker&) = delete;
  InboxTriageWorker& operator=(const InboxTriageWorker&) = delete;

  // Whether a model sorts captures now (false when the models' settings cannot be read).
  [[nodiscard]] bool model_routed() const;

  // Starts the thread with the items left queued by an earlier run.
  void start();
  // Ends the thread; a call in flight is cancelled and its item stays queued for the next start.
  void stop();

  // Hands a queued item to the thread. When the queue is full the item stays queued in the
  // database and is taken up once the queue has run dry.
  void enqueue(const std::string& id);

  // Sorts a queued item on the calling thread, for a capture that waits for its triage.
  void triage_now(const std::string& id) { triage(id, {}); }

 private:
  void run(std::stop_token stop);
  // Fills the queue from the database's queued items; true when it found any.
  bool refill();
  void triage(const std::string& id, std::stop_token cancel);
  // Stores the model's answer (or only the end of the wait) when the item still waits for it.
  void settle(const std::string& id, const llm::GatewayResult& result);

  std::shared_ptr<CollectionStore> inbox_;
  std::shared_ptr<llm::LlmServices> llm_;
  std::shared_ptr<llm::ModelGateway> gateway_;
  PublishEvent publish_;

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<std::string> queue_;
  // Items were left in the database for want of room.
  bool overflowed_ = false;
  // Last, so that it ends before what it uses.
  std::jthread thread_;
};

}  // namespace quorvell::engine
