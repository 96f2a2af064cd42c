// The model-call ledger: rows and daily rollups, the usage summary over 7, 30 and 90 days in a
// fixed time zone, the call log's filters and pages, and pruning that keeps the month's totals.
#include <gtest/gtest.h>

#include "llm/token_cost.hpp"
#include "llm/usage_ledger.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using namespace std::chrono_literals;
using llm::LedgerEntry;

// 2026-12-14 10:00 in a zone 8 hours ahead of UTC.
const Calendar::TimePoint kNow = std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + 2h;

// Checks the model-call ledger against a tally the fixture keeps of every row it records. The
// fixed calendar always answers the same instant and an offset of 8 hours, so each local day
// boundary and rendered time is known in advance. The fixture opens a database in a temporary
// directory, builds the ledger over it and creates its tables. Each test then seeds rows through
// `add`, which records a row and copies it into `seeded`. `calls_and_tokens` recounts that copy to
// get the expected calls and tokens for any window and filter. The last test covers token
// estimation and reference pricing, which need no ledger.
Calendar fixed_calendar(Calendar::TimePoint now) {
  return Calendar([now] { return now; }, [](Calendar::TimePoint) { return std::chrono::seconds(8h); });
}

// A fresh database and ledger for each test, plus a copy of every recorded row tagged with how
// many local days ago it falls.
struct LedgerFixture : ::testing::Test {
  // The database has to open before the ledger is built over it, and the tables have to exist
  // before `record` is called. A fatal assertion here stops the test body from running.
  void SetUp() override {
    // The file lives in `home`, so it is removed together with the fixture.
    auto opened = Database::open(home.path() / "ledger.db");
    ASSERT_TRUE(opened) << opened.error();
    db = std::move(*opened);
    ledger = std::make_unique<llm::UsageLedger>(*db, ids, fixed_calendar(kNow));
    ASSERT_TRUE(ledger->ensure_tables());
  }

  // 95 days of calls: a chat every day, an inbox triage every third day (a timeout every
  // ninth), and today a cancelled compaction whose title holds LIKE's wildcards.
  void seed_95_days() {
    for (int ago = 0; ago < 95; ++ago) {
      // `kNow` is 10:00 local, so 10 minutes earlier is 09:50 on the same local day. Stepping back
      // whole days keeps each row inside local day `ago`, and the fixture's `ago` therefore
      // matches the ledger's own day buckets.
      const auto at = kNow - 10min - std::chrono::days(ago);
      // Only the chat rows carry a cost, 0.002 each and one per day, so a window of N days should
      // cost 0.002 × N. Each chat row adds 150 tokens.
      add({.feature = "chat", .provider_id = "pa", .provider_name = "Alpha", .model = "alpha-1",
           .source_title = "chat " + std::to_string(ago), .request_preview = "hello", .prompt_tokens = 100,
           .completion_tokens = 50, .latency_ms = 1000, .estimated_cost_usd = 0.002, .at = at},
          ago);
      // Triage rows fall on ago 0, 3, 6, …, 93, which makes 32 rows.
      if (ago % 3 == 0) {
        // Timeouts fall on ago 0, 9, 18, …. For example, a 7-day window holds triages on ago 0, 3
        // and 6, and only the one on ago 0 is a timeout.
        const bool timeout = ago % 9 == 0;
        // A timed-out row has no completion tokens and no latency, so it must be left out of the
        // latency average, not counted as zero.
        add({.feature = "inbox_triage", .status = timeout ? "timeout" : "ok", .provider_id = "pb",
             .provider_name = "Beta", .model = "beta-1", .source_title = "triage", .prompt_tokens = 40,
             .completion_tokens = timeout ? 0 : 20,
             .latency_ms = timeout ? std::nullopt : std::optional<std::int64_t>(500), .at = at},
            ago);
      }
    }
    // One minute before `kNow`, this is the newest row. Its status is not "ok", so it counts as an
    // error. It has no latency and no cost, and its title mixes `%` and `_` to check that the
    // search matches them literally.
    add({.feature = "chat_compact", .status = "cancelled", .provider_id = "pa", .provider_name = "Alpha",
         .model = "alpha-2", .source_title = "100% done_now", .prompt_tokens = 10, .at = kNow - 1min},
        0);
  }

  // Fills in a fresh `call_id` only when the entry has none. The row is copied into `seeded` only
  // after `record` succeeds. A failed assertion returns from this helper alone, so the caller
  // keeps going.
  void add(LedgerEntry entry, int ago) {
    entry.call_id = entry.call_id.empty() ? ids.next() : entry.call_id;
    ASSERT_TRUE(ledger->record(entry));
    seeded.push_back({std::move(entry), ago});
  }

  // One recorded row plus its local-day offset, where 0 means today.
  struct Seeded {
    LedgerEntry entry;
    int ago;
  };

  // What the fixture holds for the rows of the last `days` days that pass `keep`.
  template <typename Keep>
  std::pair<std::int64_t, std::int64_t> calls_and_tokens(int days, Keep keep) const {
    std::int64_t calls = 0;
    std::int64_t tokens = 0;
    for (const auto& s : seeded) {
      // `ago < days` makes a window that holds today and the days − 1 before it. With `days` = 14
      // that is ago 0 to 13, which is the month to date, because today is the month's fourteenth
      // day.
      if (s.ago < days && keep(s.entry)) {
        ++calls;
        tokens += s.entry.prompt_tokens + s.entry.completion_tokens;
      }
    }
    return {calls, tokens};
  }

  TempDir home;
  std::unique_ptr<Database> db;
  RecordIdGenerator ids;
  // Members are destroyed in reverse order, so the ledger, which refers to `*db`, goes before the
  // database, and the database goes before the directory that holds its file.
  std::unique_ptr<llm::UsageLedger> ledger;
  std::vector<Seeded> seeded;
};

// A filter that keeps every row, used when counting totals.
auto any_entry = [](const LedgerEntry&) { return true; };

// Each window is checked against the fixture's own count, then the month-to-date figures are
// checked once on the 30-day summary.
TEST_F(LedgerFixture, SummaryOverSevenThirtyAndNinetyDays) {
  seed_95_days();
  // "pb" is listed under a new name, so the summary should show the provider's current name rather
  // than the name stored on its rows. "pq" has no calls at all and appears only because it has a
  // quota.
  const std::vector<llm::Provider> providers = {
      {.id = "pb", .name = "Beta renamed", .vendor = "custom", .quota_monthly_tokens = 1000},
      {.id = "pq", .name = "Quota only", .vendor = "custom", .quota_monthly_usd = 5}};
  for (int days : {7, 30, 90}) {
    auto summary = ledger->summary(days, llm::QuotaLimits{}, providers);
    ASSERT_TRUE(summary) << summary.error();
    auto [calls, tokens] = calls_and_tokens(days, any_entry);
    // An error here is any status other than "ok", which covers both the timeouts and the
    // cancelled compaction.
    auto [errors, error_tokens] = calls_and_tokens(days, [](const LedgerEntry& e) { return e.status != "ok"; });
    const auto& period = (*summary)["period"];
    EXPECT_EQ(period["calls"], calls) << days;
    EXPECT_EQ(period["total_tokens"], tokens) << days;
    EXPECT_EQ(period["error_calls"], errors) << days;
    EXPECT_EQ(period["ok_calls"], calls - errors) << days;
    // Only the chat rows cost anything, one per day, so 7 days give 0.014 and 90 days give 0.18.
    EXPECT_NEAR(period["estimated_cost_usd"].get<double>(), 0.002 * days, 1e-9);

    const auto& trend = (*summary)["daily_trend"];
    // One trend entry for each local day in the window, ending today.
    ASSERT_EQ(trend.size(), static_cast<std::size_t>(days));
    EXPECT_EQ(trend.back()["date"], "2026-12-14");
    // The first entry is days − 1 days before today: 6 days back for the 7-day window, 29 for 30
    // days and 89 for 90 days.
    EXPECT_EQ(trend.front()["date"], days == 7 ? "2026-12-08" : days == 30 ? "2026-11-15" : "2026-09-16");
    // Today: a chat, a triage (a timeout: 0 is a multiple of 9) and the cancelled compaction.
    EXPECT_EQ(trend.back()["calls"], 3);
    // The chat and the chat compaction count as chat calls, and the triage counts as internal,
    // which makes 2 + 1 = 3.
    EXPECT_EQ(trend.back()["chat_calls"], 2);
    EXPECT_EQ(trend.back()["internal_calls"], 1);

    // By tokens: chat first; the triage's latency averages only the calls that had one.
    const auto& features = (*summary)["by_feature"];
    // Features are ordered by tokens: chat (150 a day), then triage (60, or 40 on a timeout, every
    // third day), then the compaction (10).
    ASSERT_EQ(features.size(), 3u);
    EXPECT_EQ(features[0]["feature"], "chat");
    EXPECT_EQ(features[1]["feature"], "inbox_triage");
    // Today's triage timed out, so the average covers only the calls that recorded a latency, and
    // those are all 500. If the missing latencies counted as zero, the average would fall below
    // 500.
    EXPECT_EQ(features[1]["avg_latency_ms"], 500.0);
    // The compaction is the feature in third place, and its only row has no latency, so its
    // average is null.
    EXPECT_EQ(features[2]["avg_latency_ms"], nullptr);

    // Providers by tokens, named as they are now, plus one listed only for its quota.
    const auto& by_provider = (*summary)["by_provider"];
    // "pa" leads on tokens, "pb" comes next under its current name, and the quota-only "pq" comes
    // last with no calls.
    ASSERT_EQ(by_provider.size(), 3u);
    EXPECT_EQ(by_provider[0]["provider_name"], "Alpha");
    EXPECT_EQ(by_provider[1]["provider_name"], "Beta renamed");
    EXPECT_EQ(by_provider[1]["quota_monthly_tokens"], 1000.0);
    EXPECT_EQ(by_provider[2]["provider_id"], "pq");
    EXPECT_EQ(by_provider[2]["calls"], 0);
    // Only three models are recorded here, so this checks the cap on the list rather than a
    // cut-off.
    EXPECT_LE((*summary)["by_model"].size(), 20u);
  }

  auto summary = *ledger->summary(30, llm::QuotaLimits{}, providers);
  // 14 local days back is the first of the month through today.
  auto [month_calls, month_tokens] = calls_and_tokens(14, any_entry);  // December 1-14
  EXPECT_EQ(summary["month"]["total_tokens"], month_tokens);
  // Today's calls are the chat, the triage and the compaction.
  EXPECT_EQ(summary["today"]["calls"], 3);
  EXPECT_EQ(ledger->this_month()->calls, month_calls);
  auto [beta_calls, beta_tokens] = calls_and_tokens(14, [](const LedgerEntry& e) { return e.provider_id == "pb"; });
  // The provider's month tokens are limited to its own rows: the "pb" triages from day 0 to 13.
  EXPECT_EQ(summary["by_provider"][1]["month_tokens"], beta_tokens);
  // `this_month` with a provider id should give the same total as the summary's per-provider
  // figure.
  EXPECT_EQ(ledger->this_month("pb")->total_tokens, beta_tokens);
}

TEST_F(LedgerFixture, QuotaPercentagesAndAlert) {
  seed_95_days();
  auto [month_calls, month_tokens] = calls_and_tokens(14, any_entry);
  // The token limit is twice the month's usage, so 50% of it is used. Today has 3 calls against a
  // daily limit of 4, which is 75%. The threshold is 75.
  llm::QuotaLimits quota{.monthly_token_limit = month_tokens * 2, .daily_call_limit = 4, .alert_threshold_pct = 75};
  auto status = (*ledger->summary(30, quota, {}))["quota_status"];
  EXPECT_EQ(status["token_used_pct"], 50.0);
  EXPECT_EQ(status["daily_calls_used_pct"], 75.0);
  // No monthly budget is set, so there is no budget percentage to report.
  EXPECT_EQ(status["budget_used_pct"], nullptr);
  // The daily share is exactly at the threshold, so a share equal to the threshold triggers the
  // alert.
  EXPECT_EQ(status["alert_triggered"], true);
  // With a daily call limit of zero, only the 50% token share is left, and it is under 75, so no
  // alert fires.
  quota.daily_call_limit = 0;
  EXPECT_EQ((*ledger->summary(30, quota, {}))["quota_status"]["alert_triggered"], false);
}

TEST_F(LedgerFixture, CallLogFiltersAndPages) {
  seed_95_days();
  struct Case {
    llm::LogQuery query;
    std::int64_t total;
  };
  // 95 chats, 32 triages and 1 compaction, which makes 128 rows.
  const std::int64_t all = static_cast<std::int64_t>(seeded.size());
  // Counting over 95 days covers every seeded row.
  auto count = [&](auto keep) { return calls_and_tokens(95, keep).first; };
  // The "chat" filter gives 95, not 96, so the feature must match exactly and must not pick up
  // "chat_compact". "internal_all" matches only the triages here. If "%" or "_now" were wildcards
  // they would match many rows, so a total of 1 shows they are taken literally. "ALPHA-2" finds
  // the lower-case model, and "chat 9" matches "chat 9" and "chat 90" to "chat 94" as a substring.
  const std::vector<Case> cases = {
      {{}, all},
      {{.feature = "chat"}, 95},
      {{.feature = "internal_all"}, count([](const LedgerEntry& e) { return e.feature == "inbox_triage"; })},
      {{.status = "error"}, count([](const LedgerEntry& e) { return e.status != "ok"; })},
      {{.feature = "chat_compact", .status = "ok"}, 0},
      {{.q = "100%"}, 1},
      {{.q = "%"}, 1},
      {{.q = "_now"}, 1},
      {{.q = "ALPHA-2"}, 1},
      {{.q = "chat 9"}, 6},  // 9 and 90-94
  };
  for (const auto& c : cases) {
    auto page = ledger->logs(c.query);
    ASSERT_TRUE(page) << page.error();
    // On failure, the message names the query's filters so the failing case can be identified.
    EXPECT_EQ((*page)["total"], c.total) << c.query.feature << " " << c.query.status << " " << c.query.q;
  }

  // Pages follow one another newest first without gaps or repeats.
  std::vector<std::string> titles;
  // Pages of 40 over 128 rows come back as 40, 40, 40 and 8.
  for (int offset = 0; offset < all; offset += 40) {
    auto page = *ledger->logs({.limit = 40, .offset = offset});
    // Each key joins the creation time and the id, because many rows share a title or a time.
    for (const auto& item : page["items"]) titles.push_back(item["created_at"].get<std::string>() + item["id"].get<std::string>());
  }
  // The page sizes add up to all the rows, and the set at the end shows that no row appears twice.
  ASSERT_EQ(titles.size(), static_cast<std::size_t>(all));
  auto first = (*ledger->logs({.limit = 2}))["items"];
  EXPECT_EQ(first[0]["source_title"], "100% done_now");
  // The newest row is shown in local time with the zone's offset attached: `kNow` minus a minute.
  EXPECT_EQ(first[0]["created_at"], "2026-12-14T09:59:00+08:00");
  // The entry was recorded with its token counts, so the row should not be marked as estimated.
  EXPECT_EQ(first[0]["tokens_estimated"], false);
  EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), titles.size());
}

TEST_F(LedgerFixture, PruningKeepsTheMonthsTotals) {
  seed_95_days();
  // Takes a snapshot before pruning, with a token limit so that quota_status has a percentage to
  // compare.
  auto before = *ledger->summary(30, {.monthly_token_limit = 100000}, {});
  // Pruning keeps 3 days: ago 0 to 2.
  auto deleted = ledger->prune(3);
  ASSERT_TRUE(deleted);
  // Rows of days 3 and older go; days 0-2 stay (and today's cancelled call).
  auto [kept, kept_tokens] = calls_and_tokens(3, any_entry);
  // Kept: 3 chats, the day-0 triage and the compaction, which makes 5. The other 123 rows are
  // deleted.
  EXPECT_EQ(*deleted, static_cast<std::int64_t>(seeded.size()) - kept);
  EXPECT_EQ((*ledger->logs({}))["total"], kept);
  auto after = *ledger->summary(30, {.monthly_token_limit = 100000}, {});
  // The month, period and quota figures match the snapshot even though most of the rows they cover
  // are gone, so these totals must come from kept rollups rather than from the surviving rows.
  EXPECT_EQ(after["month"], before["month"]);
  EXPECT_EQ(after["period"], before["period"]);
  EXPECT_EQ(after["quota_status"], before["quota_status"]);
}

// Day buckets follow the fixed offset, and long request previews are cut to a fixed length.
TEST_F(LedgerFixture, DaysFollowTheLocalZoneAndPreviewsAreCut) {
  // 23:59 and 00:01 local time either side of midnight, and a preview past 2,000 characters.
  const auto midnight = std::chrono::sys_days{std::chrono::year{2026} / 12 / 13} + 16h;
  // 16:00 UTC is local midnight under the +8h offset. One minute either side, both rows share a
  // UTC date but fall on different local days.
  add({.feature = "chat", .provider_id = "pa", .provider_name = "A", .model = "m", .at = midnight - 1min}, 1);
  add({.feature = "chat", .provider_id = "pa", .provider_name = "A", .model = "m",
       .request_preview = std::string(1990, 'x') + std::string(30, 'y') , .at = midnight + 1min},
      0);
  // A 2-day trend puts yesterday at index 0 and today at index 1, one row each. Bucketing by UTC
  // date would put both rows in the same day.
  auto trend = (*ledger->summary(2, {}, {}))["daily_trend"];
  EXPECT_EQ(trend[0]["calls"], 1);
  EXPECT_EQ(trend[1]["calls"], 1);
  auto newest = (*ledger->logs({.limit = 1}))["items"][0];
  EXPECT_EQ(newest["created_at"], "2026-12-14T00:01:00+08:00");
  // A preview of 2,020 characters is stored cut to exactly `kPreviewCharacters`.
  EXPECT_EQ(newest["request_preview"].get<std::string>().size(), llm::kPreviewCharacters);
}

TEST(LlmTokens, EstimateAndReferenceCost) {
  struct Case {
    std::string text;
    std::int64_t tokens;
  };
  // The empty text gives 0. Four ASCII characters give 1 token and five give 2, so a partial group
  // rounds up. Four CJK characters give 4.
  for (const auto& c : std::vector<Case>{{"", 0}, {"abcd", 1}, {"abcde", 2}, {"你好世界", 4}, {"你好 ab", 3}}) {
    EXPECT_EQ(llm::estimate_tokens(c.text), c.tokens) << c.text;
  }
  // A known hosted model is priced per million tokens: this one at 3.0 for a million prompt
  // tokens.
  EXPECT_NEAR(llm::estimated_cost_usd("https://openrouter.ai/api/v1", "anthropic/claude-sonnet-5-5", 1'000'000, 0), 3.0, 1e-9);
  // This case prices a million completion tokens.
  EXPECT_NEAR(llm::estimated_cost_usd("https://api.deepseek.com", "deepseek-chat", 0, 1'000'000), 1.10, 1e-9);
  // A loopback base URL costs nothing, even for a model name that has a reference price.
  EXPECT_EQ(llm::estimated_cost_usd("http://127.0.0.1:11434/v1", "deepseek-chat", 1'000'000, 1'000'000), 0.0);
  EXPECT_EQ(llm::estimated_cost_usd("http://localhost:8080", "claude-opus-5", 1000, 1000), 0.0);
  // A model with no reference price costs nothing.
  EXPECT_EQ(llm::estimated_cost_usd("https://api.example.com", "my-own-model", 1000, 1000), 0.0);
}

}  // namespace
}  // namespace quorvell::engine::testing
