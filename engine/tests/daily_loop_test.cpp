// The inbox's rules and conversions, today's brief and the evening review over HTTP.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "core/clock.hpp"
#include "core/local_time.hpp"
#include "event_socket.hpp"
#include "local_zone.hpp"
#include "sections/inbox_rules.hpp"
#include "sections/todo_brief.hpp"
#include "storage/database.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using namespace std::chrono_literals;

// The marker line the engine writes around its own block in a daily note; the review test expects
// it just before the block's heading and as the note's last line.
const std::string kMarker = "<!-- quorvell:evening-review -->";

// Binary mode keeps the note's bytes exactly as written, so the newlines compared in the tests are
// not translated.
std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Posts text to the inbox as a quick capture, typed as a URL when it starts with http, and returns
// the answer's JSON; the tests read the rule triage result straight from this creation answer.
nlohmann::json capture(const RunningEngine& engine, const std::string& text,
                       bool auto_triage = true) {
  auto answer =
      engine.call(verb::post, "/api/v1/inbox",
                  nlohmann::json{{"source", "desktop_quick"},
                                 {"raw_content", text},
                                 {"content_type", text.starts_with("http") ? "url" : "text"},
                                 {"auto_triage", auto_triage},
                                 {"async_triage", true}}
                      .dump());
  // A failed capture is recorded as a test failure, but the body is still returned so the calling
  // test goes on.
  EXPECT_EQ(answer.status, 201u) << answer.body;
  return answer.json();
}

// Asks for the English locale, so the refusal details compared in the tests are the English texts.
HttpResult convert(const RunningEngine& engine, const std::string& id, const std::string& target) {
  return engine.call(verb::post, "/api/v1/inbox/" + id + "/convert",
                     nlohmann::json{{"target_type", target}}.dump(),
                     {{"Accept-Language", "en-US"}});
}

void set_vault(const RunningEngine& engine, const std::filesystem::path& vault) {
  ASSERT_EQ(engine
                .call(verb::put, "/api/v1/settings",
                      nlohmann::json{{"obsidian_vault_path", vault.string()}}.dump())
                .status,
            200u);
}

// Each case calls triage_by_rules directly, with no engine. The summary stops at the first
// sentence end (。 or a full stop), and a URL anywhere makes a clipping. The 250-character text
// also becomes a clipping, with its first 60 characters as the summary.
TEST(InboxRules, SuggestATargetAPriorityAndASummary) {
  struct Case {
    std::string text;
    std::string type;
    int priority;
    std::string summary;
  };
  const std::string long_text(250, 'a');
  // In these cases priority 0 comes from 紧急 or URGENT, 1 from Important, and 2 otherwise.
  const std::vector<Case> cases = {
      {"记得明天给妈妈打电话。然后去超市", "todo", 2, "记得明天给妈妈打电话。"},
      {"紧急：客户合同今天要签", "biz_project", 0, "紧急：客户合同今天要签"},
      {"Check AAPL earnings next week", "invest_event", 2, "Check AAPL earnings next week"},
      {"Important: install the new plugin. It helps.", "software", 1,
       "Important: install the new plugin."},
      {"https://example.com/posts/1.html", "obsidian_clipping", 2,
       "https://example.com/posts/1.html"},
      {"Look at this https://example.com/x later", "obsidian_clipping", 2,
       "Look at this https://example.com/x later"},
      {long_text, "obsidian_clipping", 2, std::string(60, 'a')},
      {"Pick up the dry cleaning", "todo", 2, "Pick up the dry cleaning"},
      {"发票已收到，存档", "archive", 2, "发票已收到，存档"},
      {"URGENT fix the roof!", "todo", 0, "URGENT fix the roof!"},
  };
  for (const auto& c : cases) {
    const Triage triage = triage_by_rules(c.text);
    EXPECT_EQ(triage.suggested_type, c.type) << c.text;
    EXPECT_EQ(triage.priority, c.priority) << c.text;
    EXPECT_EQ(triage.summary, c.summary) << c.text;
  }
}

TEST(Inbox, CapturesAreSortedByTheRulesOnlyWhenAsked) {
  RunningEngine engine;
  // Rule triage fills the summary, type and priority in the creation answer itself, and the item
  // stays pending until it is converted.
  auto sorted = capture(engine, "紧急：明天交房租");
  EXPECT_EQ(sorted["ai_summary"], "紧急：明天交房租");
  EXPECT_EQ(sorted["ai_suggested_type"], "todo");
  EXPECT_EQ(sorted["ai_priority"], 0);
  EXPECT_EQ(sorted["triage_source"], "local_rules");
  EXPECT_EQ(sorted["triage_state"], "done");
  EXPECT_EQ(sorted["status"], "pending");
  // With auto_triage false no triage runs: the summary is null and the state is none.
  auto plain = capture(engine, "just a note", false);
  EXPECT_EQ(plain["ai_summary"], nullptr);
  EXPECT_EQ(plain["triage_state"], "none");
  // Each refused body is paired with the exact detail the engine must give for it.
  expect_refused(engine, verb::post, "/api/v1/inbox",
                 {{R"({"raw_content": " "})", "Field raw_content must not be empty."},
                  {R"({"raw_content": "x", "auto_triage": "yes"})",
                   "Field auto_triage must be true or false."}});
}

TEST(Inbox, ConvertsPendingItemsOnceToTheirTargets) {
  RunningEngine engine;
  TempDir vault;
  auto todo_item = capture(engine, "重要：明天交季度报告。附件在邮箱");
  auto done = convert(engine, todo_item["id"], "todo");
  ASSERT_EQ(done.status, 200u) << done.body;
  EXPECT_EQ(done.json()["status"], "processed");
  EXPECT_EQ(done.json()["converted_entity_type"], "todo");
  auto todo =
      engine
          .call(verb::get, "/api/v1/todos/" + done.json()["converted_entity_id"].get<std::string>())
          .json();
  EXPECT_EQ(todo["title"], "重要：明天交季度报告。");
  EXPECT_EQ(todo["description"], "重要：明天交季度报告。附件在邮箱");
  EXPECT_EQ(todo["priority"], 1);
  // A processed item cannot be converted a second time, so the engine answers 409.
  EXPECT_EQ(convert(engine, todo_item["id"], "todo").status, 409u);

  auto archived = convert(engine, capture(engine, "old receipt")["id"], "archive");
  ASSERT_EQ(archived.status, 200u);
  // Archiving ends the item without creating any entity, so no entity type is recorded.
  EXPECT_EQ(archived.json()["status"], "archived");
  EXPECT_EQ(archived.json()["converted_entity_type"], nullptr);

  // Targets no section offers, and clipping without a vault or for a web page: refused, kept.
  auto text_item = capture(engine, "A long thought worth keeping as a note");
  // invest_event is a valid target name that no section offers here, and clipping is refused while
  // no vault is set; both refusals leave the item pending.
  for (const auto& [target, detail] : std::vector<std::pair<std::string, std::string>>{
           {"invest_event", "The conversion target invest_event is not available."},
           {"obsidian_clipping", "Set the notes vault folder in Settings first."}}) {
    auto refused = convert(engine, text_item["id"], target);
    EXPECT_EQ(refused.status, 409u) << target;
    EXPECT_EQ(refused.json()["detail"], detail);
  }
  // An unknown target name is a bad request (400) rather than a conflict.
  EXPECT_EQ(convert(engine, text_item["id"], "holiday").status, 400u);
  EXPECT_EQ(engine.call(verb::get, "/api/v1/inbox/" + text_item["id"].get<std::string>())
                .json()["status"],
            "pending");
  EXPECT_EQ(
      convert(engine, capture(engine, "https://example.com/a")["id"], "obsidian_clipping").status,
      409u);

  set_vault(engine, vault.path());
  auto clipped = convert(engine, text_item["id"], "obsidian_clipping");
  ASSERT_EQ(clipped.status, 200u) << clipped.body;
  // The note file name is the local date plus the summary, and its body carries the captured text
  // on a line of its own.
  const std::string date = local_date(now_instant());
  const auto note =
      vault.path() / "Quorvell" / "Inbox" / (date + " A long thought worth keeping as a note.md");
  EXPECT_NE(read_text(note).find("\nA long thought worth keeping as a note\n"), std::string::npos);
  EXPECT_TRUE(clipped.json()["converted_entity_id"].is_string());
}

TEST(Inbox, TwoConversionsAtOnceMakeOneRecord) {
  RunningEngine engine;
  auto item = capture(engine, "Buy milk");
  std::vector<unsigned> statuses(2);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] { statuses[i] = convert(engine, item["id"], "todo").status; });
  }
  for (auto& thread : threads) thread.join();
  // Sorting makes the check independent of which thread won.
  std::sort(statuses.begin(), statuses.end());
  EXPECT_EQ(statuses, (std::vector<unsigned>{200, 409}));
  EXPECT_EQ(engine.call(verb::get, "/api/v1/todos?status=all").json().size(), 1u);
}

TEST(Brief, CountsTodayFromTheRecordsAndPublishesNothing) {
  RunningEngine engine;
  const Instant now = now_instant();
  auto made = [&](nlohmann::json body) {
    auto answer = engine.call(verb::post, "/api/v1/todos", body.dump());
    EXPECT_EQ(answer.status, 201u) << answer.body;
    return answer.json();
  };
  made({{"title", "Urgent"}, {"priority", 0}});
  made(
      {{"title", "Due today"}, {"priority", 3}, {"due_at", iso_local(local_day_of(now).end - 1s)}});
  made({{"title", "Later"}, {"priority", 3}, {"due_at", iso_local(local_day_of(now).end + 1s)}});
  auto finished = made({{"title", "Finished"}, {"priority", 2}});
  ASSERT_EQ(engine
                .call(verb::patch, "/api/v1/todos/" + finished["id"].get<std::string>(),
                      R"({"status": "done"})")
                .status,
            200u);
  capture(engine, "one");
  capture(engine, "two");
  // A reminder one hour ahead is the single active reminder.
  ASSERT_EQ(engine
                .call(verb::post, "/api/v1/reminders",
                      nlohmann::json{{"title", "R"}, {"trigger_at", iso_local(now + 3600s)}}.dump())
                .status,
            201u);

  // The socket is opened before the refresh, so any event the refresh published would be waiting
  // to be read.
  EventSocket socket(engine.port(), "/api/v1/ws?token=" + engine.token());
  auto brief = engine.call(verb::get, "/api/v1/brief/today?refresh=true");
  ASSERT_EQ(brief.status, 200u) << brief.body;
  auto body = brief.json();
  EXPECT_EQ(body["date"], local_date(now));
  EXPECT_EQ(body["evening_review_md"], nullptr);
  const auto& stats = body["morning_brief"]["stats"];
  EXPECT_EQ(stats["open_todos"], 3);
  EXPECT_EQ(stats["focus_todos"], 3);
  EXPECT_EQ(stats["pending_inbox"], 2);
  EXPECT_EQ(stats["active_reminders"], 1);
  EXPECT_EQ(stats["running_agents"], 0);
  EXPECT_EQ(stats["ai_quota_alert"], false);
  std::vector<std::string> focus;
  for (const auto& todo : body["morning_brief"]["focus_todos"]) focus.push_back(todo["title"]);
  EXPECT_EQ(focus, (std::vector<std::string>{"Urgent", "Due today", "Finished"}));
  EXPECT_EQ(body["morning_brief"]["invest_catalysts"], nlohmann::json::array());
  // A forced morning refresh gives the same brief, since nothing changed in between.
  EXPECT_EQ(engine.call(verb::post, "/api/v1/brief/morning/refresh").json()["morning_brief"],
            body["morning_brief"]);
  // Nothing may arrive within 500 ms, because building the brief publishes no event; the message
  // is printed only when the check fails.
  auto [event, ec] = socket.next(500ms);
  EXPECT_FALSE(event) << *event;
}

TEST(Brief, FocusFollowsTheLocalDayOpenOrDoneAndTheListIsCapped) {
  LocalZone zone("Asia/Shanghai");
  const LocalDay day = local_day_of(now_instant());
  struct Todo {
    std::string title;
    int priority;
    std::optional<Instant> due = std::nullopt;
    bool done = false;
    // When a done to-do was completed, if not now.
    std::optional<Instant> completed = std::nullopt;
  };
  struct Case {
    std::string name;
    std::vector<Todo> todos;
    std::int64_t open;
    std::int64_t focus;
    std::vector<std::string> listed;
  };
  std::vector<Case> cases = {
      {"due times around today",
       {{"Overdue", 3, day.start - 1s},
        {"At midnight", 3, day.start},
        {"Last second", 3, day.end - 1s},
        {"Tomorrow", 3, day.end},
        {"Undated", 2}},
       5,
       3,
       {"Overdue", "At midnight", "Last second"}},
      {"done against open",
       {{"Open", 0},
        {"Done now", 3, std::nullopt, true},
        {"Done at midnight", 1, std::nullopt, true, day.start},
        {"Done yesterday", 0, std::nullopt, true, day.start - 1s},
        {"Done, due today", 3, day.end - 1s, true, day.start - 1s}},
       1,
       3,
       {"Open", "Done at midnight", "Done now"}},
      {"more in focus than listed", {{"Finished", 0, std::nullopt, true}}, kFocusListed + 2,
       kFocusListed + 3, {}},
  };
  for (int i = 0; i < kFocusListed + 2; ++i) {
    const std::string title = "Focus " + std::to_string(i);
    cases.back().todos.push_back({title, 1, day.end - std::chrono::minutes(kFocusListed + 2 - i)});
    if (i < kFocusListed) cases.back().listed.push_back(title);
  }

  for (const auto& c : cases) {
    // A fresh engine for each case keeps each case's counts apart.
    RunningEngine engine;
    for (const auto& todo : c.todos) {
      nlohmann::json body = {{"title", todo.title},
                             {"priority", todo.priority},
                             {"status", todo.done ? "done" : "todo"}};
      if (todo.due) body["due_at"] = iso_local(*todo.due);
      ASSERT_EQ(engine.call(verb::post, "/api/v1/todos", body.dump()).status, 201u) << c.name;
    }
    // Completion times of other days are the engine's own to write; set them behind its back.
    auto db = Database::open(engine.engine_home() / "quorvell.db");
    ASSERT_TRUE(db) << db.error();
    for (const auto& todo : c.todos) {
      if (!todo.completed) continue;
      ASSERT_TRUE((*db)->execute("UPDATE todos SET completed_at = ? WHERE title = ?",
                                 {iso_local(*todo.completed), todo.title}));
    }

    auto brief = engine.call(verb::get, "/api/v1/brief/today?refresh=true").json();
    const auto& stats = brief["morning_brief"]["stats"];
    EXPECT_EQ(stats["open_todos"], c.open) << c.name;
    EXPECT_EQ(stats["focus_todos"], c.focus) << c.name;
    std::vector<std::string> listed;
    for (const auto& todo : brief["morning_brief"]["focus_todos"]) listed.push_back(todo["title"]);
    EXPECT_EQ(listed, c.listed) << c.name;
  }
}

TEST(Brief, TheEveningReviewKeepsTheUsersNoteAndReplacesItsOwnBlock) {
  RunningEngine engine;
  // The blank answers are optional, and the leading space of biggest_win does not reach the
  // rendered review.
  const nlohmann::json answers = {{"biggest_win", " Shipped it "},
                                  {"key_lesson_or_blocker", ""},
                                  {"tomorrow_top_priority", "Rest"},
                                  {"extra_notes", ""},
                                  {"write_to_obsidian", true}};
  // Blank required fields are refused, and an answer of only spaces counts as blank.
  expect_refused(engine, verb::post, "/api/v1/brief/evening",
                 {{R"({"biggest_win": " ", "tomorrow_top_priority": "x"})",
                   "Field biggest_win must not be empty."},
                  {R"({"biggest_win": "x"})", "Field tomorrow_top_priority must not be empty."}});

  // Without a vault the review is kept in the brief alone.
  auto alone = engine.call(verb::post, "/api/v1/brief/evening", answers.dump());
  // Without Accept-Language the review comes back in Chinese, and no note id is given because no
  // note was written.
  ASSERT_EQ(alone.status, 200u) << alone.body;
  EXPECT_NE(
      alone.json()["evening_review_md"].get<std::string>().find("**今天最大的收获**: Shipped it"),
      std::string::npos);
  EXPECT_EQ(alone.json()["obsidian_note_id"], nullptr);

  TempDir vault;
  set_vault(engine, vault.path());
  const std::string date = local_date(now_instant());
  const auto daily = vault.path() / "Quorvell" / "Daily";
  std::filesystem::create_directories(daily);
  // The user's own text is in place before the first review, to show that the engine adds to the
  // note rather than overwriting it.
  std::ofstream(daily / (date + ".md")) << "# My day\nMy own words.\n";
  auto first = engine.call(verb::post, "/api/v1/brief/evening", answers.dump(),
                           {{"Accept-Language", "en-US"}});
  ASSERT_EQ(first.status, 200u) << first.body;
  EXPECT_TRUE(first.json()["obsidian_note_id"].is_string());
  auto second_answers = answers;
  second_answers["biggest_win"] = "Second thoughts";
  auto second = engine.call(verb::post, "/api/v1/brief/evening", second_answers.dump(),
                            {{"Accept-Language", "en-US"}});
  ASSERT_EQ(second.status, 200u) << second.body;
  // The second review rewrites the same note, so the id stays the same.
  EXPECT_EQ(second.json()["obsidian_note_id"], first.json()["obsidian_note_id"]);
  const std::string note = read_text(daily / (date + ".md"));
  // The engine's block follows the user's text after a blank line and opens with the marker; the
  // first review's text is gone, replaced whole by the second.
  EXPECT_TRUE(
      note.starts_with("# My day\nMy own words.\n\n" + kMarker + "\n## Evening review " + date))
      << note;
  EXPECT_EQ(note.find("Shipped it"), std::string::npos);
  EXPECT_NE(note.find("**Biggest win**: Second thoughts"), std::string::npos);
  EXPECT_NE(note.find("### To-dos completed today"), std::string::npos);
  EXPECT_TRUE(note.ends_with(kMarker + "\n"));

  // A daily folder that cannot be written: 409 naming the note, the review kept.
  std::filesystem::remove_all(daily);
  // A plain file now sits where the Daily folder was, so the note cannot be written.
  std::ofstream(daily) << "a file where the folder was";
  second_answers["biggest_win"] = "Kept anyway";
  auto refused = engine.call(verb::post, "/api/v1/brief/evening", second_answers.dump(),
                             {{"Accept-Language", "en-US"}});
  EXPECT_EQ(refused.status, 409u);
  EXPECT_NE(refused.json()["detail"].get<std::string>().find("Quorvell/Daily/" + date + ".md"),
            std::string::npos);
  // The review is still stored in today's brief even though the write was refused.
  EXPECT_NE(engine.call(verb::get, "/api/v1/brief/today")
                .json()["evening_review_md"]
                .get<std::string>()
                .find("Kept anyway"),
            std::string::npos);
}

}  // namespace
}  // namespace quorvell::engine::testing
