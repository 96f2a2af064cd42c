#pragma once

#include <boost/asio/thread_pool.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "api/live_event.hpp"
#include "core/local_time.hpp"
#include "core/record_id.hpp"
#include "reminders/delivery_channel.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// Fires due reminders on its own thread. It wakes at the earliest due time, when told that
// times changed, and at least every 30 seconds (so clock jumps and suspends are caught), and
// re-reads the time zone each time. Each occurrence fires exactly once, also across restarts
// and concurrent callers: one transaction moves the reminder on only if it is still at that
// time and pending, and records the firing. After the commit it publishes "reminder.fired" and,
// unless the reminder is silent, hands a notice to every delivery channel; channels that wait
// on the network run on a worker.
class ReminderScheduler {
 public:
  ReminderScheduler(Database& db, RecordIdGenerator& ids, PublishEvent publish);
  ~ReminderScheduler();
  ReminderScheduler(const ReminderScheduler&) = delete;
  ReminderScheduler& operator=(const ReminderScheduler&) = delete;

  // Registers a channel; at start-up, before start().
  void add_channel(std::shared_ptr<DeliveryChannel> channel);
  // Starts the thread, which first fires what fell due while the engine was not running.
  void start();
  // Stops the thread, then waits for the pushes already handed to the worker (each has a time
  // limit).
  void stop();
  // Makes the thread look again at once (a reminder was created or changed).
  void wake();

  // Fires every reminder due at `now`: a one-off one becomes "fired"; a repeating one fires for
  // its latest due occurrence and moves on to the next (or becomes "fired" when its rule ends).
  // Returns how many fired here.
  std::size_t fire_due(Instant now);

 private:
  void run();
  [[nodiscard]] std::optional<Instant> earliest_due();
  // Fires one reminder row unless another caller fired it first; true when it fired here.
  bool fire(const nlohmann::json& reminder, Instant now);
  void deliver(const std::string& firing_id, const ReminderNotice& notice);
  void record_outcome(const std::string& firing_id, const std::string& channel,
                      const ChannelOutcome& outcome);

  Database& db_;
  RecordIdGenerator& ids_;
  PublishEvent publish_;
  std::vector<std::shared_ptr<DeliveryChannel>> channels_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  bool woken_ = false;
  std::thread thread_;
  std::optional<boost::asio::thread_pool> push_worker_;
};

}  // namespace quorvell::engine
