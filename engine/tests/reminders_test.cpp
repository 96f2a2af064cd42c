// Reminders: their rules over HTTP, firing exactly once, delivery and missed notices.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/clock.hpp"
#include "event_socket.hpp"
#include "fake_http_server.hpp"
#include "reminders/missed_reminders.hpp"
#include "reminders/reminder_collection.hpp"
#include "reminders/reminder_scheduler.hpp"
#include "reminders/reminder_service.hpp"
#include "storage/schema.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using namespace std::chrono_literals;

// A channel that records what it was given.
class RecordingChannel : public DeliveryChannel {
 public:
  // Name, waits and the accepted flag are fixed at construction. Every delivery is kept, and the
  // outcome pairs the flag with a short note.
  RecordingChannel(std::string name, bool waits, bool accepts)
      : name_(std::move(name)), waits_(waits), accepts_(accepts) {}
  [[nodiscard]] std::string name() const override { return name_; }
  [[nodiscard]] bool waits() const override { return waits_; }
  [[nodiscard]] ChannelOutcome deliver(const ReminderNotice& notice) override {
    std::lock_guard lock(mutex_);
    notices_.push_back(notice);
    return {accepts_, accepts_ ? "taken" : "nobody there"};
  }
  // Returns a copy taken under the lock, so callers can index it while deliveries go on.
  std::vector<ReminderNotice> notices() {
    std::lock_guard lock(mutex_);
    return notices_;
  }

 private:
  std::string name_;
  bool waits_;
  bool accepts_;
  // Guards notices_, because one test calls fire_due from eight threads at once and each may
  // deliver.
  std::mutex mutex_;
  std::vector<ReminderNotice> notices_;
};

// The reminder service and a scheduler over one database file that can be "restarted": the
// database closed and opened again with a new scheduler, as after the engine was stopped.
class SchedulerFixture : public ::testing::Test {
 protected:
  void SetUp() override { open(); }

  // Tears down the scheduler, service and store before the database they hold, then reopens the
  // same file. Migration and ensure_table run again on the existing schema. The same two channel
  // objects are added to the new scheduler, so their recorded notices carry across restarts.
  void open() {
    scheduler_.reset();
    service_.reset();
    store_.reset();
    db_.reset();
    db_ = std::move(Database::open(home_.path() / "quorvell.db").value());
    ASSERT_TRUE(migrate_core_schema(*db_));
    store_ = std::make_shared<CollectionStore>(*db_, ids_, collection_);
    ASSERT_TRUE(store_->ensure_table());
    // One publish callback serves both the service and the scheduler and takes mutex_, since
    // publishing can happen on several threads.
    auto publish = [this](const std::string& event, const nlohmann::json& payload) {
      std::lock_guard lock(mutex_);
      events_.push_back({{"event", event}, {"payload", payload}});
    };
    service_ = std::make_unique<ReminderService>(store_, publish);
    scheduler_ = std::make_unique<ReminderScheduler>(*db_, ids_, publish);
    scheduler_->add_channel(desktop_);
    scheduler_->add_channel(push_);
  }

  nlohmann::json create(nlohmann::json body) {
    auto made = service_->create(body);
    EXPECT_TRUE(made) << (made ? "" : made.error().message.en);
    return made.value_or(nlohmann::json::object());
  }

  nlohmann::json stored(const std::string& id) { return store_->get(id).value().value(); }

  // Lists the occurrence_at of each reminder.fired event in publishing order. That is the
  // scheduled time that fired, not the instant given to fire_due.
  std::vector<std::string> fired_events() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& event : events_) {
      if (event["event"] == "reminder.fired") names.push_back(event["payload"]["occurrence_at"]);
    }
    return names;
  }

  // One row per firing, whichever scheduler instance made it.
  std::size_t firing_rows() { return db_->query("SELECT id FROM reminder_firings").value().size(); }

  TempDir home_;
  RecordIdGenerator ids_;
  Collection collection_ = reminder_collection();
  std::unique_ptr<Database> db_;
  std::shared_ptr<CollectionStore> store_;
  std::unique_ptr<ReminderService> service_;
  std::unique_ptr<ReminderScheduler> scheduler_;
  // Both default channels are non-waiting and refuse delivery, so firings count as undelivered. A
  // test that needs another channel replaces the pointer and calls open() again.
  std::shared_ptr<RecordingChannel> desktop_ =
      std::make_shared<RecordingChannel>("desktop_ws", false, false);
  std::shared_ptr<RecordingChannel> push_ =
      std::make_shared<RecordingChannel>("bark", false, false);
  std::mutex mutex_;
  std::vector<nlohmann::json> events_;
};

TEST_F(SchedulerFixture, EachOccurrenceFiresOnceAcrossCallsThreadsAndRestarts) {
  const auto once = create({{"title", "Stand up"}, {"trigger_at", in(5s)}});
  const auto later = now_instant() + 1h;
  // fire_due takes the instant to treat as now and returns how many reminders fired. Nothing is
  // due yet at the current time, one fires an hour later, and a repeat call at that same instant
  // finds nothing left.
  EXPECT_EQ(scheduler_->fire_due(now_instant()), 0u);
  EXPECT_EQ(scheduler_->fire_due(later), 1u);
  EXPECT_EQ(scheduler_->fire_due(later), 0u);

  auto fired = stored(once["id"]);
  EXPECT_EQ(fired["status"], "fired");
  EXPECT_EQ(fired["fire_count"], 1);
  // last_fired_at records the instant given to fire_due, whereas the fired event reports the
  // scheduled trigger time.
  EXPECT_EQ(fired["last_fired_at"], iso_local(later));
  EXPECT_EQ(fired_events(), std::vector<std::string>{once["trigger_at"].get<std::string>()});
  // The desktop channel received the notice even though it refuses delivery.
  ASSERT_EQ(desktop_->notices().size(), 1u);
  EXPECT_EQ(desktop_->notices()[0].title, "Stand up");

  // Eight threads race for one due reminder: one firing.
  create({{"title", "Raced"}, {"trigger_at", in(5s)}});
  std::atomic<std::size_t> total = 0;
  std::vector<std::thread> threads;
  // All eight threads pass the same instant. The atomic sum shows exactly one of them claimed the
  // raced reminder, giving two firing rows in total.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&] { total += scheduler_->fire_due(later); });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(total, 1u);
  EXPECT_EQ(firing_rows(), 2u);

  // Due while the engine was stopped: fired once at the next start, never again after.
  create({{"title", "While away"}, {"trigger_at", in(5s)}});
  // Restart: the reminder made through the old service is found by the new scheduler in the
  // database file.
  open();
  EXPECT_EQ(scheduler_->fire_due(later + 1h), 1u);
  open();
  // A second restart at a later instant does not fire it again.
  EXPECT_EQ(scheduler_->fire_due(later + 2h), 0u);
  EXPECT_EQ(firing_rows(), 3u);
  auto firings =
      db_->query("SELECT lateness_seconds FROM reminder_firings ORDER BY fired_at DESC").value();
  // The newest firing happened at later + 1h, two hours after now_instant() was first read, so its
  // lateness is close to 7200 seconds. The 10-second margin covers the trigger's small offset and
  // the time the test itself takes.
  EXPECT_GE(firings.front()["lateness_seconds"].get<std::int64_t>(), 7200 - 10);
}

TEST_F(SchedulerFixture, RepeatingReminderFiresItsLatestMissedOccurrenceOnceAndMovesOn) {
  const auto first = now_instant() + 10s;
  const auto daily = create({{"title", "Pills"},
                             {"trigger_type", "rrule"},
                             {"rrule", "FREQ=DAILY;COUNT=4"},
                             {"trigger_at", iso_local(first)}});
  EXPECT_EQ(daily["rrule"], "FREQ=DAILY;COUNT=4");

  // Away for two and a half days: one firing, for the third occurrence.
  EXPECT_EQ(scheduler_->fire_due(first + 60h), 1u);
  auto moved = stored(daily["id"]);
  EXPECT_EQ(moved["status"], "active");
  EXPECT_EQ(moved["trigger_at"], iso_local(first + 72h));
  EXPECT_EQ(fired_events(), std::vector<std::string>{iso_local(first + 48h)});

  // The fourth and last occurrence ends the rule.
  EXPECT_EQ(scheduler_->fire_due(first + 73h), 1u);
  EXPECT_EQ(stored(daily["id"])["status"], "fired");
  EXPECT_EQ(scheduler_->fire_due(first + 200h), 0u);
  EXPECT_EQ(stored(daily["id"])["fire_count"], 2);
}

TEST_F(SchedulerFixture, UndeliveredFiringsReachTheNextSocketOnceAndSilentOnesNever) {
  create({{"title", "Silent"}, {"severity", "silent"}, {"trigger_at", in(5s)}});
  create({{"title", "Loud"}, {"trigger_at", in(6s)}});
  // Both channels refuse, so both firings go undelivered. The silent one also reaches no channel,
  // yet both publish reminder.fired.
  EXPECT_EQ(scheduler_->fire_due(now_instant() + 1h), 2u);
  ASSERT_EQ(desktop_->notices().size(), 1u);
  EXPECT_EQ(desktop_->notices()[0].title, "Loud");
  EXPECT_EQ(fired_events().size(), 2u);

  // Claiming marks what it returns, so the second claim is empty; the language argument picks
  // Chinese text here.
  auto first = claim_missed_reminders(*db_, "zh-CN", now_instant());
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["event"], "notification.dispatch");
  EXPECT_EQ(first[0]["payload"]["title"], "错过的提醒：Loud");
  EXPECT_TRUE(first[0]["payload"]["body"].get<std::string>().starts_with("原定时间："));
  EXPECT_TRUE(claim_missed_reminders(*db_, "zh-CN", now_instant()).empty());

  for (int i = 0; i < 4; ++i)
    create({{"title", "Many " + std::to_string(i)}, {"trigger_at", in(5s)}});
  EXPECT_EQ(scheduler_->fire_due(now_instant() + 1h), 4u);
  // Four more undelivered firings are summed up in one notice with their count. Silent is never
  // counted, and Loud was already claimed.
  auto many = claim_missed_reminders(*db_, "en-US,en;q=0.9", now_instant());
  ASSERT_EQ(many.size(), 1u);
  EXPECT_EQ(many[0]["payload"]["title"], "You have 4 missed reminders");
}

TEST_F(SchedulerFixture, AcceptedPushCountsAsDelivered) {
  // The push channel is swapped before open(), which hands it to the new scheduler; this one waits
  // and accepts.
  push_ = std::make_shared<RecordingChannel>("bark", true, true);
  open();
  // start() comes before firing and stop() after, so the push worker has run by the time results
  // are read.
  scheduler_->start();
  create({{"title", "Pushed"}, {"severity", "critical"}, {"trigger_at", in(5s)}});
  EXPECT_EQ(scheduler_->fire_due(now_instant() + 1h), 1u);
  scheduler_->stop();  // waits for the push worker
  ASSERT_EQ(push_->notices().size(), 1u);
  EXPECT_EQ(push_->notices()[0].severity, "critical");
  auto firing = db_->query("SELECT channels, delivered_at FROM reminder_firings").value().at(0);
  EXPECT_TRUE(firing["delivered_at"].is_string());
  // The firing row records the delivery time and, per channel, whether it accepted. So no missed
  // notice is owed, even with an empty language.
  EXPECT_EQ(nlohmann::json::parse(firing["channels"].get<std::string>())["bark"]["accepted"], true);
  EXPECT_TRUE(claim_missed_reminders(*db_, "", now_instant()).empty());
}

TEST(Reminders, RefusesBadReminders) {
  RunningEngine engine;
  const std::string soon = in(3600s);
  // Each case starts from a valid reminder an hour ahead and overrides one or two fields, so the
  // listed error can only come from those fields.
  auto body = [&](nlohmann::json changes) {
    nlohmann::json base = {{"title", "T"}, {"trigger_at", soon}};
    base.update(changes);
    return base.dump();
  };
  // Cases include a 201-character title against the 200 limit, a time in 2101, an rrule without
  // trigger_type rrule, and a minutely rule where hourly is the finest allowed.
  expect_refused(
      engine, verb::post, "/api/v1/reminders",
      {
          {body({{"title", "  "}}), "Field title must not be empty."},
          {body({{"title", std::string(201, 'x')}}), "Field title must be at most 200 characters."},
          {body({{"body", std::string(2001, 'x')}}), "Field body must be at most 2000 characters."},
          {body({{"severity", "loud"}}), "Field severity must be one of"},
          {body({{"status", "done"}}), "Field status must be one of"},
          {body({{"trigger_type", "daily"}}), "Field trigger_type must be one of"},
          {body({{"trigger_at", "tomorrow 9am"}}), "Field trigger_at is not a valid time"},
          {body({{"trigger_at", "2101-01-01T09:00:00Z"}}), "Field trigger_at is not a valid time"},
          {body({{"trigger_at", nullptr}}), "Field trigger_at must not be empty"},
          {body({{"trigger_at", in(-120s)}}), "Field trigger_at is in the past"},
          {body({{"deep_link", "https://example.com"}}), "Field deep_link must be a path"},
          {body({{"deep_link", "//example.com"}}), "Field deep_link must be a path"},
          {body({{"trigger_type", "rrule"}}), "Field rrule must not be empty"},
          {body({{"rrule", "FREQ=DAILY"}}), "Field trigger_type must be rrule"},
          {body({{"trigger_type", "rrule"}, {"rrule", "FREQ=MINUTELY"}}), "at most hourly"},
          {body({{"trigger_type", "rrule"}, {"rrule", "EVERY DAY"}}), "not a valid repeat rule"},
      });
  // No refused request created anything.
  EXPECT_EQ(engine.call(verb::get, "/api/v1/reminders").json().size(), 0u);

  // A disabled reminder needs no time; a past one is allowed while it stays inactive.
  auto parked = engine.call(verb::post, "/api/v1/reminders",
                            R"({"title": "Later", "status": "disabled", "trigger_at": null})");
  ASSERT_EQ(parked.status, 201u) << parked.body;
  const std::string id = parked.json()["id"];
  // Activating the parked reminder needs a time, and that time must not be in the past.
  expect_refused(
      engine, verb::patch, "/api/v1/reminders/" + id,
      {{R"({"status": "active"})", "Field trigger_at must not be empty"},
       {nlohmann::json{{"status", "active"}, {"trigger_at", in(-120s)}}.dump(), "is in the past"}});
  EXPECT_EQ(engine.call(verb::patch, "/api/v1/reminders/nope", "{}").status, 404u);
  EXPECT_EQ(engine.call(verb::delete_, "/api/v1/reminders/nope").status, 404u);
}

TEST(Reminders, TimesAreStoredLocalAndAFiredOneGivenAFutureTimeIsActiveAgain) {
  RunningEngine engine;
  const auto at = now_instant() + 3600s;
  // Builds the same instant as a UTC string with a Z suffix, so the reply must show it converted
  // to local form.
  const std::string utc = [&] {
    std::time_t t = at.time_since_epoch().count();
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    return std::string(text);
  }();
  auto made = engine.call(verb::post, "/api/v1/reminders",
                          nlohmann::json{{"title", "Call"}, {"trigger_at", utc}}.dump());
  ASSERT_EQ(made.status, 201u) << made.body;
  EXPECT_EQ(made.json()["trigger_at"], iso_local(at));
  EXPECT_EQ(made.json()["status"], "active");
  EXPECT_EQ(made.json()["trigger_type"], "once");
  EXPECT_EQ(made.json()["fire_count"], 0);
  const std::string id = made.json()["id"];

  auto fired = engine.call(verb::patch, "/api/v1/reminders/" + id, R"({"status": "fired"})");
  ASSERT_EQ(fired.status, 200u) << fired.body;
  // The editor sends the whole form: the same status with a new time.
  auto again = engine.call(verb::patch, "/api/v1/reminders/" + id,
                           nlohmann::json{{"status", "fired"}, {"trigger_at", in(7200s)}}.dump());
  // Status follows the time: sending fired together with a future time makes the reminder active
  // again.
  ASSERT_EQ(again.status, 200u) << again.body;
  EXPECT_EQ(again.json()["status"], "active");

  // Order: pending ones by time, then the rest.
  ASSERT_EQ(engine
                .call(verb::post, "/api/v1/reminders",
                      nlohmann::json{{"title", "Early"}, {"trigger_at", in(60s)}}.dump())
                .status,
            201u);
  ASSERT_EQ(
      engine.call(verb::post, "/api/v1/reminders", R"({"title": "Off", "status": "disabled"})")
          .status,
      201u);
  // Early's time is sooner than Call's, so it comes first; Off is disabled with no time and comes
  // last.
  auto list = engine.call(verb::get, "/api/v1/reminders").json();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["title"], "Early");
  EXPECT_EQ(list[1]["title"], "Call");
  EXPECT_EQ(list[2]["title"], "Off");
}

// Reads events until one named `name` about `id`; nullopt when none comes within the limit.
std::optional<nlohmann::json> wait_for(EventSocket& socket, const std::string& name,
                                       const std::string& id, std::chrono::milliseconds limit) {
  // Each read waits only for what is left of the deadline. A read with no message ends the wait,
  // and events with another name or id are skipped.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    auto [message, ec] = socket.next(std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()));
    if (!message) return std::nullopt;
    auto event = nlohmann::json::parse(*message);
    const auto& payload = event["payload"];
    if (event["event"] == name &&
        (payload.value("id", "") == id || payload.value("reminder_id", "") == id)) {
      return event;
    }
  }
  return std::nullopt;
}

TEST(Reminders, ADueReminderFiresOnceOnTheSocketAndThroughBark) {
  // A fake Bark endpoint answers 200 with a success body; the engine is pointed at it through
  // bark_url.
  FakeHttpServer bark(200, R"({"code": 200, "message": "success"})");
  RunningEngine engine;
  ASSERT_EQ(engine
                .call(verb::put, "/api/v1/settings",
                      nlohmann::json{{"bark_url", bark.url() + "/key"}}.dump())
                .status,
            200u);
  EventSocket socket(engine.port(), "/api/v1/ws?token=" + engine.token() + "&client=web");
  // The socket joins the audience just after its handshake, so an event published at once may
  // miss it: settings are saved again until one arrives.
  bool joined = false;
  // Up to 50 tries of 100 ms each, about five seconds in all.
  for (int attempt = 0; attempt < 50 && !joined; ++attempt) {
    ASSERT_EQ(engine.call(verb::put, "/api/v1/settings", "{}").status, 200u);
    joined = wait_for(socket, "settings.updated", "settings", 100ms).has_value();
  }
  ASSERT_TRUE(joined) << "the socket never joined";

  auto made = engine.call(
      verb::post, "/api/v1/reminders",
      nlohmann::json{
          {"title", "Tea"}, {"body", "Green"}, {"severity", "critical"}, {"trigger_at", in(1s)}}
          .dump());
  ASSERT_EQ(made.status, 201u) << made.body;
  const std::string id = made.json()["id"];
  auto fired = wait_for(socket, "reminder.fired", id, 5s);
  ASSERT_TRUE(fired);
  // The dispatch payload must hold exactly these four keys.
  auto dispatch = wait_for(socket, "notification.dispatch", id, 5s);
  ASSERT_TRUE(dispatch);
  EXPECT_EQ(
      (*dispatch)["payload"],
      (nlohmann::json{
          {"title", "Tea"}, {"body", "Green"}, {"reminder_id", id}, {"severity", "critical"}}));
  // No second firing may arrive within one and a half seconds.
  EXPECT_FALSE(wait_for(socket, "reminder.fired", id, 1500ms));
  EXPECT_EQ(engine.call(verb::get, "/api/v1/reminders/" + id).json()["status"], "fired");

  // The push goes out separately, so the fake server is polled for up to 100 × 50 ms = 5 s.
  for (int i = 0; i < 100 && bark.received().empty(); ++i) std::this_thread::sleep_for(50ms);
  ASSERT_EQ(bark.received().size(), 1u);
  auto pushed = nlohmann::json::parse(bark.received()[0].body);
  EXPECT_EQ(pushed["title"], "Tea");
  // A critical reminder is pushed with Bark's timeSensitive level.
  EXPECT_EQ(pushed["level"], "timeSensitive");

  // Delivered while a socket was open: a new socket is owed nothing.
  EventSocket later(engine.port(), "/api/v1/ws?token=" + engine.token());
  EXPECT_FALSE(wait_for(later, "notification.dispatch", id, 1s));
}

TEST(Reminders, AFiringNobodySawReachesTheNextSocketOnly) {
  RunningEngine engine;
  auto made = engine.call(verb::post, "/api/v1/reminders",
                          nlohmann::json{{"title", "Unseen"}, {"trigger_at", in(1s)}}.dump());
  ASSERT_EQ(made.status, 201u) << made.body;
  const std::string id = made.json()["id"];
  // With no socket open, the firing stays undelivered; the status is polled for up to 5 s until it
  // reads fired.
  for (int i = 0; i < 100; ++i) {
    if (engine.call(verb::get, "/api/v1/reminders/" + id).json()["status"] == "fired") break;
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_EQ(engine.call(verb::get, "/api/v1/reminders/" + id).json()["status"], "fired");

  EventSocket first(engine.port(), "/api/v1/ws?token=" + engine.token(), "en-US");
  // The first socket claims the missed notice, with an English title from its en-US language; the
  // second socket gets nothing.
  auto missed = wait_for(first, "notification.dispatch", id, 5s);
  ASSERT_TRUE(missed);
  EXPECT_EQ((*missed)["payload"]["title"], "Missed reminder: Unseen");
  EventSocket second(engine.port(), "/api/v1/ws?token=" + engine.token(), "en-US");
  EXPECT_FALSE(wait_for(second, "notification.dispatch", id, 1s));
}

}  // namespace
}  // namespace quorvell::engine::testing
