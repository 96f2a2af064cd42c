/*
 * Runs the reminder loop on its own thread. Each round rereads the zone, fires every pending
 * reminder whose trigger_at has passed, and sleeps until the earliest next time, a wake, a stop,
 * or at most 30 seconds. A firing moves the reminder on and inserts a reminder_firings row in one
 * transaction, guarded by the trigger_at that was read. After the commit it publishes the firing
 * and passes the notice to the channels. Channels that wait on the network go to a one-thread
 * pool, and every channel's outcome is written back onto the firing row.
 */
#include "reminders/reminder_scheduler.hpp"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <ctime>

#include "core/clock.hpp"
#include "core/log.hpp"
#include "reminders/repeat_rule.hpp"

namespace quorvell::engine {

namespace {

// The longest sleep: a wall clock that jumps (suspend, a manual change) is noticed this soon.
constexpr std::chrono::seconds kLongestSleep{30};

// Null, missing or non-string columns read as an empty string.
std::string text_of(const nlohmann::json& row, const char* column) {
  const auto& value = row[column];
  return value.is_string() ? value.get<std::string>() : std::string();
}

// The occurrence that fires now and the reminder's state after it.
struct Firing {
  Instant occurrence;
  std::string status = "fired";
  std::string trigger_at;
};

// A one-off reminder, or a repeating one whose anchor does not parse, ends as "fired" with its
// trigger_at unchanged. A repeating one is stepped from its anchor up to `now`.
Firing plan_firing(const nlohmann::json& reminder, Instant due, Instant now) {
  Firing firing{due, "fired", text_of(reminder, "trigger_at")};
  if (text_of(reminder, "trigger_type") != "rrule") return firing;
  auto anchor = wall_time_from_text(text_of(reminder, "rrule_anchor"));
  if (!anchor) return firing;
  const RuleStep step = step_repeat_rule(text_of(reminder, "rrule"), *anchor, now);
  // Missed occurrences fire once, as the latest of them.
  if (step.latest_due && *step.latest_due > due) firing.occurrence = *step.latest_due;
  // With no next occurrence the rule has ended, and the reminder stays "fired" at its old time.
  if (step.next) {
    firing.status = "active";
    firing.trigger_at = iso_local(*step.next);
  }
  return firing;
}

}  // namespace

ReminderScheduler::ReminderScheduler(Database& db, RecordIdGenerator& ids, PublishEvent publish)
    : db_(db), ids_(ids), publish_(std::move(publish)) {}

ReminderScheduler::~ReminderScheduler() {
  stop();
}

void ReminderScheduler::add_channel(std::shared_ptr<DeliveryChannel> channel) {
  channels_.push_back(std::move(channel));
}

void ReminderScheduler::start() {
  // The pool must exist before the thread starts, since fire() posts network deliveries to it. One
  // thread keeps those pushes in order and off the scheduler thread.
  push_worker_.emplace(1);
  thread_ = std::thread([this] { run(); });
}

void ReminderScheduler::stop() {
  {
    std::lock_guard lock(mutex_);
    // The flag is set under the mutex so the wait predicate in run() cannot miss it.
    stopping_ = true;
  }
  changed_.notify_all();
  // The scheduler thread is joined before the pool, so nothing posts to the pool after it is
  // joined. When start() never ran, the thread is not joinable and the pool is empty, so the
  // destructor's call does nothing.
  if (thread_.joinable()) thread_.join();
  if (push_worker_) {
    push_worker_->join();
    push_worker_.reset();
  }
}

void ReminderScheduler::wake() {
  {
    std::lock_guard lock(mutex_);
    // run() clears the flag only at the top of a round. A wake that arrives during fire_due
    // therefore makes the next wait return at once.
    woken_ = true;
  }
  changed_.notify_all();
}

void ReminderScheduler::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    woken_ = false;
    lock.unlock();
    // The machine's zone may have changed since the last look.
    tzset();
    fire_due(now_instant());
    const auto next = earliest_due();
    lock.lock();
    // For example, a reminder due in 5 seconds sleeps 5000 ms. An overdue one gives a negative
    // span and sleeps 0 ms. One due in an hour is capped at 30000 ms.
    auto sleep = std::chrono::duration_cast<std::chrono::milliseconds>(kLongestSleep);
    if (next) {
      const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(
          *next - std::chrono::system_clock::now());
      sleep = std::clamp(until, std::chrono::milliseconds(0), sleep);
    }
    changed_.wait_for(lock, sleep, [this] { return stopping_ || woken_; });
  }
}

std::optional<Instant> ReminderScheduler::earliest_due() {
  auto rows = db_.query(
      "SELECT MIN(unixepoch(trigger_at)) AS due FROM reminders "
      "WHERE status IN ('active', 'snoozed') AND trigger_at IS NOT NULL");
  if (!rows) {
    log_line("reminders: " + rows.error());
    return std::nullopt;
  }
  // MIN over no rows still yields one row with a null `due`, hence the integer check.
  if (rows->empty() || !rows->front()["due"].is_number_integer()) return std::nullopt;
  return Instant(std::chrono::seconds(rows->front()["due"].get<std::int64_t>()));
}

std::size_t ReminderScheduler::fire_due(Instant now) {
  // Ordering by time, then id, fires older reminders first and gives a stable order for equal
  // times.
  auto due = db_.query(
      "SELECT * FROM reminders WHERE status IN ('active', 'snoozed') AND trigger_at IS NOT NULL "
      "AND unixepoch(trigger_at) <= ? ORDER BY unixepoch(trigger_at), id",
      {now.time_since_epoch().count()});
  if (!due) {
    log_line("reminders: " + due.error());
    return 0;
  }
  std::size_t fired = 0;
  for (const auto& reminder : *due) {
    if (fire(reminder, now)) ++fired;
  }
  return fired;
}

bool ReminderScheduler::fire(const nlohmann::json& reminder, Instant now) {
  const std::string trigger_at = text_of(reminder, "trigger_at");
  const auto due = parse_iso_time(trigger_at);
  // A reminder whose trigger_at does not parse is not fired.
  if (!due) return false;
  const Firing firing = plan_firing(reminder, *due, now);
  const std::string id = text_of(reminder, "id");
  const std::string firing_id = ids_.next();
  const std::string fired_at = iso_local(now);
  const std::string occurrence_at = iso_local(firing.occurrence);
  const std::string severity = text_of(reminder, "severity");
  {
    Transaction transaction(db_);
    if (!transaction.begun()) return false;
    // The row moves only if it still has the trigger_at that was read and is still pending. If
    // another caller fired it first or a user changed it, zero rows match, so nothing is recorded
    // and false is returned.
    auto moved = db_.execute(
        "UPDATE reminders SET status = ?, trigger_at = ?, last_fired_at = ?, "
        "fire_count = COALESCE(fire_count, 0) + 1, updated_at = ? "
        "WHERE id = ? AND trigger_at = ? AND status IN ('active', 'snoozed')",
        {firing.status, firing.trigger_at, fired_at, fired_at, id, trigger_at});
    if (!moved || *moved == 0) return false;
    // The lateness is measured from the occurrence chosen in plan_firing, which for a repeating
    // reminder may be later than the stored trigger_at.
    auto recorded = db_.execute(
        "INSERT INTO reminder_firings (id, reminder_id, occurrence_at, fired_at, lateness_seconds, "
        "severity, "
        "title, body) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {firing_id, id, occurrence_at, fired_at, (now - firing.occurrence).count(), severity,
         text_of(reminder, "title"), text_of(reminder, "body")});
    if (!recorded || !transaction.commit()) {
      log_line("reminders: recording a firing failed");
      return false;
    }
  }
  // Publishing and delivery come after the commit, so listeners never see a firing that was rolled
  // back.
  publish_("reminder.fired",
           {{"id", id}, {"occurrence_at", occurrence_at}, {"status", firing.status}});
  // A silent reminder still fires and is recorded, but it reaches no channel.
  if (severity != "silent") {
    deliver(firing_id, {id, text_of(reminder, "title"), text_of(reminder, "body"), severity,
                        text_of(reminder, "deep_link"), occurrence_at});
  }
  return true;
}

void ReminderScheduler::deliver(const std::string& firing_id, const ReminderNotice& notice) {
  for (const auto& channel : channels_) {
    // Channels that do not wait run inline, on whichever thread called fire_due.
    if (!channel->waits()) {
      record_outcome(firing_id, channel->name(), channel->deliver(notice));
      continue;
    }
    // Without the pool (before start or after stop), network channels are skipped and no outcome
    // is recorded for them.
    if (!push_worker_) continue;
    // The lambda holds its own channel pointer and copies of the id and notice, so they outlive
    // this call. `this` stays valid because stop() joins the pool.
    boost::asio::post(*push_worker_, [this, channel, firing_id, notice] {
      record_outcome(firing_id, channel->name(), channel->deliver(notice));
    });
  }
}

void ReminderScheduler::record_outcome(const std::string& firing_id, const std::string& channel,
                                       const ChannelOutcome& outcome) {
  const nlohmann::json detail = {{"accepted", outcome.accepted}, {"detail", outcome.detail}};
  // Each channel's outcome is stored under its name in the `channels` JSON. delivered_at is set
  // only on an accepted outcome, and COALESCE keeps the first such time. A firing that no channel
  // accepted stays undelivered for claim_missed_reminders.
  auto recorded = db_.execute(
      "UPDATE reminder_firings SET channels = json_set(channels, '$.' || ?, json(?)), "
      "delivered_at = CASE WHEN ? THEN COALESCE(delivered_at, ?) ELSE delivered_at END WHERE id = "
      "?",
      {channel, detail.dump(), outcome.accepted ? 1 : 0, now_iso(), firing_id});
  if (!recorded) log_line("reminders: recording a delivery failed: " + recorded.error());
}

}  // namespace quorvell::engine
