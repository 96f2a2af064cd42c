/*
 * Runs model triage on one background thread fed by an in-memory deque of item ids under `mutex_`.
 * The deque mirrors the database's queued, pending rows but is capped. When ids are dropped for
 * want of room, `overflowed_` makes the thread refill from the database once the deque runs dry.
 * Each item is re-read before the model call and again inside settle's transaction. Any edit,
 * conversion or archiving in between wins, and the model's answer is discarded. start seeds the
 * deque before the thread exists. stop, also run by the destructor, cancels the in-flight call
 * through the stop token and joins.
 */
#include "sections/inbox_triage_worker.hpp"

#include "core/log.hpp"
#include "core/utf8.hpp"
#include "sections/inbox_model_triage.hpp"

namespace quorvell::engine {

namespace {

// Cut applied by utf8_prefix to the capture text sent as the call's source title.
constexpr std::size_t kSourceTitle = 60;

}  // namespace

InboxTriageWorker::InboxTriageWorker(std::shared_ptr<CollectionStore> inbox, std::shared_ptr<llm::LlmServices> llm,
                                     std::shared_ptr<llm::ModelGateway> gateway, PublishEvent publish)
    : inbox_(std::move(inbox)), llm_(std::move(llm)), gateway_(std::move(gateway)), publish_(std::move(publish)) {}

// Joining here ensures the thread no longer touches the members when they are destroyed.
InboxTriageWorker::~InboxTriageWorker() { stop(); }

bool InboxTriageWorker::model_routed() const {
  auto served = llm_->feature_served("inbox_triage");
  // A settings error is logged and treated as "not routed", so captures keep the rules' result.
  if (!served) log_line("inbox triage uses the local rules: " + served.error());
  return served && *served;
}

void InboxTriageWorker::start() {
  (void)refill();
  thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

void InboxTriageWorker::stop() {
  // A worker never started, or already stopped, has nothing to join.
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}

void InboxTriageWorker::enqueue(const std::string& id) {
  {
    std::lock_guard lock(mutex_);
    // At capacity the id is dropped from memory only. Its row stays "queued", and the flag makes
    // the thread refill once the deque is empty.
    if (queue_.size() >= kQueueCapacity) {
      overflowed_ = true;
      return;
    }
    queue_.push_back(id);
  }
  wake_.notify_one();
}

// Oldest first. Clearing the deque also drops ids enqueued meanwhile; those are still "queued"
// rows, so the query returns them again if they fit the limit.
bool InboxTriageWorker::refill() {
  auto rows = inbox_->database().query(
      "SELECT id FROM inbox_items WHERE triage_state = 'queued' AND status = 'pending' ORDER BY created_at, id "
      "LIMIT ?",
      {static_cast<std::int64_t>(kQueueCapacity)});
  if (!rows) {
    log_line("inbox triage could not read the queued items: " + rows.error());
    return false;
  }
  std::lock_guard lock(mutex_);
  queue_.clear();
  for (const auto& row : *rows) queue_.push_back(row["id"].get<std::string>());
  // A full page may mean more rows remain: 256 rows leave the flag set, 10 rows clear it.
  overflowed_ = rows->size() == kQueueCapacity;
  return !rows->empty();
}

void InboxTriageWorker::run(std::stop_token stop) {
  while (!stop.stop_requested()) {
    std::string id;
    {
      std::unique_lock lock(mutex_);
      // The lock is released because refill takes `mutex_` itself. After a successful refill,
      // `continue` re-checks the stop request before taking an item.
      if (queue_.empty() && overflowed_) {
        lock.unlock();
        if (refill()) continue;
        lock.lock();
      }
      // Returns false only when a stop is requested while the deque is still empty, which ends the
      // thread.
      if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
      id = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs outside the lock, so enqueue is not blocked during the model call.
    triage(id, stop);
  }
}

// triage_now passes a default stop_token, which never reports a stop, so its call always reaches
// settle.
void InboxTriageWorker::triage(const std::string& id, std::stop_token cancel) {
  auto item = inbox_->get(id);
  // An item already gone, converted or edited is skipped without a model call.
  if (!item || !*item || (**item)["status"] != "pending" || (**item)["triage_state"] != "queued") return;
  const std::string text = (**item)["raw_content"];
  llm::GatewayObserver quiet;
  const auto result = gateway_->call({.feature = llm::Feature::inbox_triage,
                                      .messages = triage_prompt(text),
                                      .source_title = utf8_prefix(text, kSourceTitle),
                                      .lane = llm::Lane::background,
                                      .cancel = cancel,
                                      .total_limit = kTimeLimit},
                                     quiet);
  // Stopping engines leave the item queued, so the next start finishes it.
  if (cancel.stop_requested()) return;
  settle(id, result);
}

void InboxTriageWorker::settle(const std::string& id, const llm::GatewayResult& result) {
  // An answer exists only when the call succeeded and triage_from_answer could read its text.
  const auto answer = result.ok ? triage_from_answer(result.text) : std::nullopt;
  if (result.ok && !answer) log_line("inbox triage kept the local rules: the model's answer was no triage");
  if (!result.ok) log_line("inbox triage kept the local rules: " + result.error.en);
  // Without an answer only the wait ends, and the rules' summary, type and priority stay.
  nlohmann::json changes = {{"triage_state", "done"}};
  if (answer) {
    changes.update({{"ai_summary", answer->summary},
                    {"ai_suggested_type", answer->suggested_type},
                    {"ai_priority", answer->priority},
                    {"triage_source", "model"},
                    {"triage_model", result.model}});
  }
  Transaction transaction(inbox_->database());
  if (!transaction.begun()) return log_line("inbox triage could not store its result: " + transaction.begun().error());
  auto item = inbox_->get(id);
  // Checked again under the transaction: a change since the call leaves the row untouched and
  // publishes nothing.
  if (!item || !*item || (**item)["status"] != "pending" || (**item)["triage_state"] != "queued") return;
  auto updated = inbox_->update(id, changes);
  if (!updated) return log_line("inbox triage could not store its result: " + updated.error());
  if (auto committed = transaction.commit(); !committed) {
    return log_line("inbox triage could not store its result: " + committed.error());
  }
  // `triage_source` comes from the updated row: "model" on an answer, otherwise whatever the
  // capture stored.
  publish_("inbox.triaged", {{"id", id}, {"triage_source", (**updated)["triage_source"]}});
}

}  // namespace quorvell::engine
