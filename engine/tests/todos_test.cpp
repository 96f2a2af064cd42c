// To-dos over HTTP: checks, local times, order, roll-forward and the to-do's own reminder.
#include <gtest/gtest.h>

#include "core/clock.hpp"
#include "core/local_time.hpp"
#include "local_zone.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using namespace std::chrono_literals;

nlohmann::json made(const RunningEngine& engine, const nlohmann::json& body) {
  auto answer = engine.call(verb::post, "/api/v1/todos", body.dump());
  EXPECT_EQ(answer.status, 201u) << answer.body;
  return answer.status == 201u ? answer.json() : nlohmann::json::object();
}

nlohmann::json patched(const RunningEngine& engine, const std::string& id,
                       const nlohmann::json& body) {
  auto answer = engine.call(verb::patch, "/api/v1/todos/" + id, body.dump());
  EXPECT_EQ(answer.status, 200u) << answer.body;
  return answer.status == 200u ? answer.json() : nlohmann::json::object();
}

// The reminders owned by to-dos.
std::vector<nlohmann::json> linked_reminders(const RunningEngine& engine) {
  std::vector<nlohmann::json> found;
  for (const auto& reminder : engine.call(verb::get, "/api/v1/reminders").json()) {
    if (reminder["source_type"] == "todo") found.push_back(reminder);
  }
  return found;
}

TEST(Todos, RefusesBadFieldsNamingThem) {
  RunningEngine engine;
  expect_refused(
      engine, verb::post, "/api/v1/todos",
      {
          {R"({"title": " "})", "Field title must not be empty."},
          {nlohmann::json{{"title", std::string(201, 'x')}}.dump(),
           "Field title must be at most 200"},
          {R"({"title": "t", "priority": 4})",
           "Field priority must be a whole number from 0 to 3."},
          {R"({"title": "t", "priority": -1})",
           "Field priority must be a whole number from 0 to 3."},
          {R"({"title": "t", "priority": "1"})", "Field priority must be a whole number."},
          {R"({"title": "t", "priority": 1.5})", "Field priority must be a whole number."},
          {R"({"title": "t", "status": "doing"})", "Field status must be one of: todo, done."},
          {R"({"title": "t", "due_at": "next friday"})", "Field due_at is not a valid time"},
          {R"({"title": "t", "remind_at": "2101-01-01T09:00:00Z"})",
           "Field remind_at is not a valid time"},
          {R"({"title": "t", "rrule": "FREQ=MINUTELY"})", "Field rrule may repeat at most hourly."},
          {R"({"title": "t", "rrule": "weekly"})", "Field rrule is not a valid repeat rule."},
          {R"({"title": "t", "enable_reminder": "yes"})",
           "Field enable_reminder must be true or false."},
      });
  const auto todo = made(engine, {{"title", "Kept"}});
  expect_refused(engine, verb::patch, "/api/v1/todos/" + todo["id"].get<std::string>(),
                 {{R"({"due_at": "soon"})", "Field due_at is not a valid time"}});
  auto list = engine.call(verb::get, "/api/v1/todos?status=all").json();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["due_at"], nullptr);
  EXPECT_EQ(engine.call(verb::patch, "/api/v1/todos/nope", R"({"title": "x"})").status, 404u);
}

TEST(Todos, StoresTimesWithTheLocalOffsetAndListsInOrder) {
  LocalZone zone("Asia/Shanghai");
  RunningEngine engine;
  const auto late =
      made(engine, {{"title", "Late"}, {"priority", 1}, {"due_at", "2026-12-14T01:30:00Z"}});
  EXPECT_EQ(late["due_at"], "2026-12-14T09:30:00+08:00");
  EXPECT_EQ(late["status"], "todo");
  EXPECT_EQ(late["priority"], 1);
  made(engine, {{"title", "Early"}, {"priority", 1}, {"due_at", "2026-12-13T09:00:00+08:00"}});
  made(engine, {{"title", "Undated"}, {"priority", 1}});
  made(engine, {{"title", "Urgent"}, {"priority", 0}});
  const auto done = made(engine, {{"title", "Finished"}, {"priority", 0}});
  patched(engine, done["id"], {{"status", "done"}});
  made(engine, {{"title", "Someday"}, {"priority", 3}});

  std::vector<std::string> titles;
  for (const auto& todo : engine.call(verb::get, "/api/v1/todos?status=all").json())
    titles.push_back(todo["title"]);
  EXPECT_EQ(titles, (std::vector<std::string>{"Urgent", "Early", "Late", "Undated", "Someday",
                                              "Finished"}));
}

TEST(Todos, DoneSetsCompletionAndRepeatingOnesRollForward) {
  RunningEngine engine;
  const auto plain = made(engine, {{"title", "Once"}});
  auto done = patched(engine, plain["id"], {{"status", "done"}});
  EXPECT_EQ(done["status"], "done");
  EXPECT_TRUE(done["completed_at"].is_string());
  EXPECT_EQ(patched(engine, plain["id"], {{"status", "todo"}})["completed_at"], nullptr);

  // Due yesterday at this time, daily: done moves it to the first occurrence after now.
  const Instant yesterday = now_instant() - 24h - 60s;
  const auto daily = made(engine, {{"title", "Water plants"},
                                   {"rrule", "freq=daily"},
                                   {"due_at", iso_local(yesterday)},
                                   {"remind_at", iso_local(yesterday - 30min)}});
  auto rolled = patched(engine, daily["id"], {{"status", "done"}});
  EXPECT_EQ(rolled["status"], "todo");
  EXPECT_TRUE(rolled["completed_at"].is_string());
  EXPECT_EQ(rolled["due_at"], iso_local(yesterday + 48h));
  EXPECT_EQ(rolled["remind_at"], iso_local(yesterday + 48h - 30min));

  // A rule without any time has nothing to move: simply done.
  const auto timeless = made(engine, {{"title", "Someday weekly"}, {"rrule", "FREQ=WEEKLY"}});
  EXPECT_EQ(patched(engine, timeless["id"], {{"status", "done"}})["status"], "done");
}

TEST(Todos, OwnTheirReminderThroughItsLife) {
  RunningEngine engine;
  const std::string remind = in(3600s);
  const auto todo = made(engine, {{"title", "Dentist"},
                                  {"enable_reminder", true},
                                  {"remind_at", remind},
                                  {"due_at", in(7200s)},
                                  {"rrule", "FREQ=WEEKLY"}});
  const std::string id = todo["id"];
  auto reminders = linked_reminders(engine);
  ASSERT_EQ(reminders.size(), 1u);
  EXPECT_EQ(reminders[0]["source_id"], id);
  EXPECT_EQ(reminders[0]["title"], "Dentist");
  EXPECT_EQ(reminders[0]["trigger_at"], remind);
  EXPECT_EQ(reminders[0]["trigger_type"], "rrule");
  EXPECT_EQ(reminders[0]["rrule"], "FREQ=WEEKLY");
  EXPECT_EQ(reminders[0]["deep_link"], "/todos");
  EXPECT_EQ(reminders[0]["status"], "active");
  const std::string reminder_id = reminders[0]["id"];

  // Only a time, the switch, the rule or the status touch the reminder.
  patched(engine, id, {{"title", "Dentist at 10"}, {"description", "bring the card"}});
  EXPECT_EQ(linked_reminders(engine)[0]["updated_at"], reminders[0]["updated_at"]);
  const std::string moved = in(5400s);
  patched(engine, id, {{"remind_at", moved}, {"rrule", nullptr}});
  reminders = linked_reminders(engine);
  EXPECT_EQ(reminders[0]["trigger_at"], moved);
  EXPECT_EQ(reminders[0]["trigger_type"], "once");
  EXPECT_EQ(reminders[0]["title"], "Dentist at 10");

  patched(engine, id, {{"status", "done"}});
  EXPECT_EQ(linked_reminders(engine)[0]["status"], "disabled");
  patched(engine, id, {{"status", "todo"}});
  EXPECT_EQ(linked_reminders(engine)[0]["status"], "active");
  EXPECT_EQ(linked_reminders(engine)[0]["id"], reminder_id);

  // Moved on the reminders page: the to-do follows; deleted there: the to-do's switch goes off.
  const std::string elsewhere = in(9000s);
  ASSERT_EQ(engine
                .call(verb::patch, "/api/v1/reminders/" + reminder_id,
                      nlohmann::json{{"trigger_at", elsewhere}}.dump())
                .status,
            200u);
  EXPECT_EQ(engine.call(verb::get, "/api/v1/todos/" + id).json()["remind_at"], elsewhere);
  ASSERT_EQ(engine.call(verb::delete_, "/api/v1/reminders/" + reminder_id).status, 204u);
  auto after_delete = engine.call(verb::get, "/api/v1/todos/" + id).json();
  EXPECT_EQ(after_delete["remind_at"], nullptr);
  EXPECT_EQ(after_delete["enable_reminder"], false);
  EXPECT_TRUE(linked_reminders(engine).empty());

  // Switched back on, the due time serves; switched off, the reminder goes; a past time makes none.
  patched(engine, id, {{"enable_reminder", true}});
  ASSERT_EQ(linked_reminders(engine).size(), 1u);
  EXPECT_EQ(linked_reminders(engine)[0]["trigger_at"], todo["due_at"]);
  patched(engine, id, {{"enable_reminder", false}});
  EXPECT_TRUE(linked_reminders(engine).empty());
  patched(engine, id, {{"enable_reminder", true}, {"remind_at", in(-3600s)}, {"due_at", nullptr}});
  EXPECT_TRUE(linked_reminders(engine).empty());

  patched(engine, id, {{"remind_at", in(3600s)}});
  ASSERT_EQ(linked_reminders(engine).size(), 1u);
  ASSERT_EQ(engine.call(verb::delete_, "/api/v1/todos/" + id).status, 204u);
  EXPECT_TRUE(linked_reminders(engine).empty());
}

}  // namespace
}  // namespace quorvell::engine::testing
