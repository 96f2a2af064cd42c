// The business projects and contacts, the software library and the costs ledger over HTTP: their
// records and checks, the reminders their dates keep, follow-up done, today's brief and the costs
// summary.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/calendar.hpp"
#include "local_zone.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using namespace std::chrono;

const std::map<std::string, std::string> kEnglish = {{"Accept-Language", "en-US"}};

// "YYYY-MM-DD" of the day `offset` days from today in Asia/Shanghai (UTC+8, no summer time).
std::string shanghai_day(int offset) {
  return day_text(floor<days>(system_clock::now() + hours(8)) + days(offset));
}

nlohmann::json created(const RunningEngine& engine, const std::string& route,
                       const nlohmann::json& body) {
  auto made = engine.call(verb::post, "/api/v1/" + route, body.dump(), kEnglish);
  EXPECT_EQ(made.status, 201u) << route << " " << body << " -> " << made.body;
  return made.status == 201u ? made.json() : nlohmann::json::object();
}

std::vector<std::string> listed(const RunningEngine& engine, const std::string& target,
                                const std::string& field) {
  std::vector<std::string> values;
  for (const auto& record : engine.call(verb::get, target).json()) values.push_back(record[field]);
  return values;
}

// The reminders the engine keeps for (source_type, source_id).
std::vector<nlohmann::json> reminders_of(const RunningEngine& engine, const std::string& type,
                                         const std::string& id) {
  std::vector<nlohmann::json> found;
  for (const auto& reminder : engine.call(verb::get, "/api/v1/reminders").json()) {
    if (reminder["source_type"] == type && reminder["source_id"] == id) found.push_back(reminder);
  }
  return found;
}

TEST(BusinessRecords, ProjectsAndSoftwareKeepTheirFieldsFiltersAndOrder) {
  RunningEngine engine;
  auto idea =
      created(engine, "business/projects", {{"title", " Tea shop "}, {"estimated_cost", 1200.5}});
  EXPECT_EQ(idea["title"], "Tea shop");
  EXPECT_EQ(idea["stage"], "idea");
  EXPECT_EQ(idea["estimated_cost"], 1200.5);
  EXPECT_EQ(idea["actual_revenue"], 0);
  created(engine, "business/projects",
          {{"title", "SaaS"}, {"stage", "active"}, {"pain_point", "slow invoices"}});
  EXPECT_EQ(listed(engine, "/api/v1/business/projects?stage=all", "title"),
            (std::vector<std::string>{"SaaS", "Tea shop"}));
  EXPECT_EQ(listed(engine, "/api/v1/business/projects?stage=active", "title"),
            (std::vector<std::string>{"SaaS"}));

  const std::string url = "/api/v1/business/projects/" + idea["id"].get<std::string>();
  auto cleared = engine.call(verb::patch, url,
                             R"({"pain_point": null, "stage": "paused", "obsidian_note_id": "x"})");
  ASSERT_EQ(cleared.status, 200u) << cleared.body;
  EXPECT_EQ(cleared.json()["stage"], "paused");
  EXPECT_TRUE(cleared.json()["obsidian_note_id"].is_null());
  EXPECT_EQ(engine.call(verb::delete_, url).status, 204u);
  EXPECT_EQ(engine.call(verb::delete_, url).status, 404u);

  auto tool =
      created(engine, "software",
              {{"name", "zed"}, {"price_currency", "rmb"}, {"official_url", "https://zed.dev"}});
  EXPECT_EQ(tool["category"], "dev");
  EXPECT_EQ(tool["status"], "active");
  EXPECT_EQ(tool["billing_cycle"], "free");
  EXPECT_EQ(tool["price_currency"], "CNY");
  created(engine, "software", {{"name", "Cursor"}, {"category", "ai"}, {"price_currency", "usd"}});
  created(engine, "software", {{"name", "Bitwarden"}, {"category", "ops"}});
  EXPECT_EQ(listed(engine, "/api/v1/software", "name"),
            (std::vector<std::string>{"Bitwarden", "Cursor", "zed"}));
  EXPECT_EQ(listed(engine, "/api/v1/software?category=ai", "price_currency"),
            (std::vector<std::string>{"USD"}));
}

TEST(BusinessRecords, BadInputIsRefusedNamingTheFieldAndNothingIsStored) {
  RunningEngine engine;
  expect_refused(
      engine, verb::post, "/api/v1/business/projects",
      {{R"({"title": "  "})", "Field title"},
       {R"({"title": "x", "stage": "done"})", "Field stage must be one of"},
       {R"({"title": "x", "estimated_cost": -1})", "Field estimated_cost must be at least 0"},
       {R"({"title": "x", "actual_revenue": 10.001})",
        "Field actual_revenue must have at most two decimals"}});
  expect_refused(engine, verb::post, "/api/v1/business/contacts",
                 {{R"({"name": "Li", "next_followup_at": "2027-13-01"})",
                   "Field next_followup_at must be a date"}});
  expect_refused(engine, verb::post, "/api/v1/software",
                 {{R"({"name": "x", "category": "games"})", "Field category must be one of"},
                  {R"({"name": "x", "price_currency": "JPY"})", "Field price_currency must be one of"},
                  {R"json({"name": "x", "official_url": "javascript:alert(1)"})json", "Field official_url must be an http"}});
  expect_refused(engine, verb::post, "/api/v1/costs",
                 {{R"({"category": "ai_api", "title": "x", "amount": 0})", "Field amount must be at least 0.01"},
                  {R"({"category": "ai_api", "title": "x", "amount": 5, "currency": "GBP"})", "Field currency"},
                  {R"({"category": "lunch", "title": "x", "amount": 5})", "Field category"}});
    for (const char* route : {"business/projects", "business/contacts", "software", "costs"}) {
      EXPECT_EQ(engine.call(verb::get, std::string("/api/v1/") + route).json(),
                nlohmann::json::array())
          << route;
    }
}

TEST(BusinessRecords, SoftwareHoldingAPasswordIsRefusedWithoutEchoingIt) {
    RunningEngine engine;
    auto refused = engine.call(
        verb::post, "/api/v1/software",
        R"({"name": "Mail", "account_identifier": "me@x.com password: hunter22"})", kEnglish);
    EXPECT_EQ(refused.status, 400u);
    EXPECT_NE(refused.body.find("account_identifier"), std::string::npos) << refused.body;
    EXPECT_EQ(refused.body.find("hunter22"), std::string::npos);
    auto kept = created(engine, "software",
                        {{"name", "Mail"},
                         {"account_identifier", "m***@x.com"},
                         {"vault_uri", "bitwarden://item/1f2e"}});
    auto changed = engine.call(verb::patch, "/api/v1/software/" + kept["id"].get<std::string>(),
                               R"({"official_url": "https://me:hunter22@mail.example"})", kEnglish);
    EXPECT_EQ(changed.status, 400u);
    EXPECT_EQ(engine.call(verb::get, "/api/v1/software").json()[0]["official_url"], nullptr);
}

TEST(BusinessContacts, FollowUpReminderFollowsTheContact) {
    LocalZone zone("Asia/Shanghai");
    RunningEngine engine;
    auto li = created(engine, "business/contacts",
                      {{"name", "Li"}, {"next_followup_at", shanghai_day(3)}});
    const std::string id = li["id"];
    created(engine, "business/contacts", {{"name", "Undated"}});
    created(engine, "business/contacts",
            {{"name", "Soon"}, {"next_followup_at", shanghai_day(1) + "T15:00:00+08:00"}});
    EXPECT_EQ(listed(engine, "/api/v1/business/contacts", "name"),
              (std::vector<std::string>{"Soon", "Li", "Undated"}));

    auto first = reminders_of(engine, "biz_contact", id);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["trigger_at"], shanghai_day(3) + "T09:00:00+08:00");
    EXPECT_EQ(first[0]["severity"], "normal");
    EXPECT_EQ(first[0]["deep_link"], "/business");

    const std::string url = "/api/v1/business/contacts/" + id;
    ASSERT_EQ(
        engine.call(verb::patch, url, nlohmann::json{{"next_followup_at", shanghai_day(5)}}.dump())
            .status,
        200u);
    auto moved = reminders_of(engine, "biz_contact", id);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]["id"], first[0]["id"]);
    EXPECT_EQ(moved[0]["trigger_at"], shanghai_day(5) + "T09:00:00+08:00");

    // A past date reminds of nothing; no date neither.
    ASSERT_EQ(
        engine.call(verb::patch, url, nlohmann::json{{"next_followup_at", shanghai_day(-1)}}.dump())
            .status,
        200u);
    EXPECT_TRUE(reminders_of(engine, "biz_contact", id).empty());
    ASSERT_EQ(
        engine.call(verb::patch, url, nlohmann::json{{"next_followup_at", shanghai_day(2)}}.dump())
            .status,
        200u);
    ASSERT_EQ(reminders_of(engine, "biz_contact", id).size(), 1u);
    ASSERT_EQ(engine.call(verb::delete_, url).status, 204u);
    EXPECT_TRUE(reminders_of(engine, "biz_contact", id).empty());
}

TEST(BusinessContacts, FollowUpDoneAppendsADatedLineAndMovesTheDateAndReminder) {
    LocalZone zone("Asia/Shanghai");
    RunningEngine engine;
    auto li = created(
        engine, "business/contacts",
        {{"name", "Li"}, {"notes_summary", "met at expo"}, {"next_followup_at", shanghai_day(0)}});
    const std::string url =
        "/api/v1/business/contacts/" + li["id"].get<std::string>() + "/followup-done";
    auto done = engine.call(verb::post, url, "", kEnglish);
    ASSERT_EQ(done.status, 200u) << done.body;
    auto contact = done.json();
    EXPECT_EQ(contact["notes_summary"], "met at expo\n" + shanghai_day(0) + " Follow-up completed");
    EXPECT_EQ(contact["next_followup_at"], shanghai_day(7));
    EXPECT_EQ(contact["last_contact_at"].get<std::string>().substr(0, 10), shanghai_day(0));
    auto reminder = reminders_of(engine, "biz_contact", li["id"]);
    ASSERT_EQ(reminder.size(), 1u);
    EXPECT_EQ(reminder[0]["trigger_at"], shanghai_day(7) + "T09:00:00+08:00");

    auto again = engine.call(
        verb::post, url,
        nlohmann::json{{"note_append", "签约"}, {"next_followup_at", shanghai_day(30)}}.dump());
    ASSERT_EQ(again.status, 200u);
    EXPECT_EQ(
        again.json()["notes_summary"],
        "met at expo\n" + shanghai_day(0) + " Follow-up completed\n" + shanghai_day(0) + " 签约");
    EXPECT_EQ(again.json()["next_followup_at"], shanghai_day(30));
    EXPECT_EQ(engine.call(verb::post, url, R"({"note_append": 5})").status, 400u);
    EXPECT_EQ(engine.call(verb::post, "/api/v1/business/contacts/nope/followup-done").status, 404u);
}

TEST(BusinessContacts, TodayListsDueFollowUpsAndActiveProjects) {
    LocalZone zone("Asia/Shanghai");
    RunningEngine engine;
    created(engine, "business/contacts", {{"name", "Due"}, {"next_followup_at", shanghai_day(0)}});
    created(engine, "business/contacts",
            {{"name", "Late"}, {"next_followup_at", shanghai_day(-2)}});
    created(engine, "business/contacts",
            {{"name", "Later"}, {"next_followup_at", shanghai_day(1)}});
    created(engine, "business/projects", {{"title", "Idea"}});
    created(engine, "business/projects",
            {{"title", "MVP"}, {"stage", "validating"}, {"estimated_cost", 9.99}});
    created(engine, "business/projects", {{"title", "Live"}, {"stage", "active"}});
    auto brief = engine.call(verb::get, "/api/v1/brief/today").json()["morning_brief"];
    EXPECT_EQ(brief["stats"]["due_followups"], 2);
    EXPECT_EQ(brief["stats"]["active_projects"], 2);
    std::vector<std::string> due;
    for (const auto& contact : brief["due_followups"]) due.push_back(contact["name"]);
    EXPECT_EQ(due, (std::vector<std::string>{"Late", "Due"}));
    std::map<std::string, nlohmann::json> projects;
    for (const auto& project : brief["active_projects"]) projects[project["title"]] = project;
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects["MVP"]["estimated_cost"], 9.99);
    EXPECT_EQ(projects["Live"]["stage"], "active");
}

TEST(Software, RenewalReminderRingsSevenDaysBeforeAsAStrongAlert) {
    LocalZone zone("Asia/Shanghai");
    RunningEngine engine;
    auto tool = created(
        engine, "software",
        {{"name", "Cursor"}, {"billing_cycle", "monthly"}, {"next_renewal_at", shanghai_day(20)}});
    auto reminder = reminders_of(engine, "software", tool["id"]);
    ASSERT_EQ(reminder.size(), 1u);
    EXPECT_EQ(reminder[0]["trigger_at"], shanghai_day(13) + "T09:00:00+08:00");
    EXPECT_EQ(reminder[0]["severity"], "critical");
    EXPECT_EQ(reminder[0]["deep_link"], "/software");
    const std::string url = "/api/v1/software/" + tool["id"].get<std::string>();
    ASSERT_EQ(engine.call(verb::patch, url, R"({"next_renewal_at": null})").status, 200u);
    EXPECT_TRUE(reminders_of(engine, "software", tool["id"]).empty());
}

// Amounts that drift in binary floating point: ten 0.10, three 19.99, and three currencies.
void record_ledger(const RunningEngine& engine, bool reversed) {
    std::vector<nlohmann::json> entries;
    for (int i = 0; i < 10; ++i)
      entries.push_back({{"category", "ai_api"}, {"title", "tokens"}, {"amount", 0.1}});
    for (int i = 0; i < 3; ++i) {
      entries.push_back(
          {{"category", "software_sub"}, {"title", "Pro"}, {"amount", 19.99}, {"currency", "usd"}});
    }
    entries.push_back({{"category", "business_expense"},
                       {"title", "hotel"},
                       {"amount", 10},
                       {"currency", "EUR"}});
    entries.push_back(
        {{"category", "business_revenue"}, {"title", "fee"}, {"amount", 100}, {"currency", "HKD"}});
    if (reversed) std::reverse(entries.begin(), entries.end());
    for (const auto& entry : entries) created(engine, "costs", entry);
    created(engine, "software",
            {{"name", "Copilot"},
             {"billing_cycle", "monthly"},
             {"price_amount", 19.99},
             {"price_currency", "USD"}});
    created(engine, "software",
            {{"name", "Vault"}, {"billing_cycle", "yearly"}, {"price_amount", 120}});
    created(engine, "software",
            {{"name", "Old"},
             {"billing_cycle", "monthly"},
             {"price_amount", 50},
             {"status", "deprecated"}});
    created(engine, "software",
            {{"name", "Once"}, {"billing_cycle", "one_time"}, {"price_amount", 300}});
}

TEST(Costs, SummaryIsExactInEveryDisplayCurrencyWhateverTheOrder) {
    struct Expected {
      std::string currency;
      double total_out, total_in, net_balance, monthly, annualized;
    };
    const std::vector<Expected> table = {
        {"CNY", 514.28, 93.00, -421.28, 154.93, 1859.13},
        {"usd", 70.94, 12.83, -58.11, 21.37, 256.43},
        {"HKD", 552.99, 100.00, -452.99, 166.59, 1999.06},
    };
    for (bool reversed : {false, true}) {
      RunningEngine engine;
      record_ledger(engine, reversed);
      for (const auto& expected : table) {
        auto summary =
            engine.call(verb::get, "/api/v1/costs/summary?currency=" + expected.currency).json();
        EXPECT_EQ(summary["total_out"], expected.total_out) << expected.currency << reversed;
        EXPECT_EQ(summary["total_in"], expected.total_in) << expected.currency << reversed;
        EXPECT_EQ(summary["net_balance"], expected.net_balance) << expected.currency << reversed;
        EXPECT_EQ(summary["monthly_recurring_software"], expected.monthly) << expected.currency;
        EXPECT_EQ(summary["annualized_software"], expected.annualized) << expected.currency;
      }
    }
}

TEST(Costs, EntriesGetADirectionAndATimeAndAreNeverChanged) {
    RunningEngine engine;
    auto out =
        created(engine, "costs", {{"category", "ai_api"}, {"title", "tokens"}, {"amount", 3.5}});
    auto in = created(engine, "costs",
                      {{"category", "business_revenue"}, {"title", "fee"}, {"amount", 8}});
    EXPECT_EQ(out["direction"], "out");
    EXPECT_EQ(out["currency"], "CNY");
    EXPECT_EQ(in["direction"], "in");
    EXPECT_EQ(in["occurred_at"].get<std::string>().size(), 25u);
    EXPECT_EQ(listed(engine, "/api/v1/costs?category=all", "title"),
              (std::vector<std::string>{"fee", "tokens"}));
    const std::string url = "/api/v1/costs/" + out["id"].get<std::string>();
    EXPECT_EQ(engine.call(verb::patch, url, R"({"amount": 1})").status, 405u);
    EXPECT_EQ(engine.call(verb::delete_, url).status, 204u);
    EXPECT_EQ(engine.call(verb::get, "/api/v1/costs/summary?currency=JPY").status, 400u);
    EXPECT_EQ(engine.call(verb::get, "/api/v1/costs/summary").json()["total_out"], 0);
}

}  // namespace
}  // namespace quorvell::engine::testing
