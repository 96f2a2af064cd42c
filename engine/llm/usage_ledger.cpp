/*
 * Keeps the record of model calls in two tables: a log row for each call and a daily rollup keyed
 * by day, feature, provider and model. record writes both in one transaction. totals_since, today
 * and this_month sum the rollup for a day range. summary builds the usage dashboard from several
 * rollup queries read under one database lock, and logs pages through the log with filters. prune
 * deletes only log rows, so the daily sums still count calls whose log rows are gone.
 */
#include "llm/usage_ledger.hpp"

#include <cmath>
#include <map>

#include "core/utf8.hpp"
#include "llm/features.hpp"

namespace quorvell::engine::llm {

namespace {

// The number of rows summary's by_model list can have.
constexpr int kTopModels = 20;
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

std::int64_t milliseconds_of(Calendar::TimePoint when) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
}

nlohmann::json nullable(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// Integers come back as they are, other numbers are truncated, and anything else, such as null,
// reads as 0.
std::int64_t integer(const Row& row, const char* column) {
  const auto& value = row[column];
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number()) return static_cast<std::int64_t>(value.get<double>());
  return 0;
}

double number(const Row& row, const char* column) {
  const auto& value = row[column];
  return value.is_number() ? value.get<double>() : 0.0;
}

// used / limit x 100, or null when there is no limit.
nlohmann::json used_pct(double used, double limit) {
  // A limit of 0 or below means no limit. Otherwise the percentage is rounded to one decimal: 1234
  // of 10000 gives round(123.4) / 10 = 12.3.
  if (limit <= 0) return nullptr;
  return std::round(used / limit * 1000.0) / 10.0;
}

// A LIKE pattern that matches `text` literally anywhere (escape character '\').
std::string literal_like(const std::string& text) {
  // Example: "50%_x" becomes "%50\%\_x%", so the wildcards in the text match only themselves.
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

// The part of a WHERE clause for a feature filter over a `feature` column.
std::string feature_condition(const std::string& feature, Params& params) {
  // "1" is a condition that always holds and takes no parameter. Otherwise the feature is appended
  // to params, so this condition must come before any other placeholder in the query.
  if (feature == "all") return "1";
  if (feature == "internal_all") return "feature NOT IN ('chat', 'chat_compact')";
  params.emplace_back(feature);
  return "feature = ?";
}

}  // namespace

// The log index follows the ORDER BY used in logs, and the daily table's primary key is the
// conflict target of the upsert in record.
std::expected<void, std::string> UsageLedger::ensure_tables() {
  return db_.exec(R"sql(
    CREATE TABLE IF NOT EXISTS llm_usage_log (
      id TEXT PRIMARY KEY, call_id TEXT NOT NULL, feature TEXT NOT NULL, status TEXT NOT NULL,
      provider_id TEXT NOT NULL, provider_name TEXT NOT NULL, model TEXT NOT NULL,
      source_title TEXT NOT NULL, conversation_id TEXT,
      request_preview TEXT NOT NULL, response_preview TEXT NOT NULL, error_message TEXT NOT NULL,
      prompt_tokens INTEGER NOT NULL, completion_tokens INTEGER NOT NULL, total_tokens INTEGER NOT NULL,
      tokens_estimated INTEGER NOT NULL, latency_ms INTEGER, estimated_cost_usd REAL NOT NULL,
      failover_from TEXT, day TEXT NOT NULL, created_ms INTEGER NOT NULL, created_at TEXT NOT NULL);
    CREATE INDEX IF NOT EXISTS llm_usage_log_by_time ON llm_usage_log (created_ms DESC, id DESC);
    CREATE TABLE IF NOT EXISTS llm_usage_daily (
      day TEXT NOT NULL, feature TEXT NOT NULL, provider_id TEXT NOT NULL, model TEXT NOT NULL,
      provider_name TEXT NOT NULL, calls INTEGER NOT NULL, ok_calls INTEGER NOT NULL,
      prompt_tokens INTEGER NOT NULL, completion_tokens INTEGER NOT NULL, total_tokens INTEGER NOT NULL,
      cost_usd REAL NOT NULL, latency_total_ms INTEGER NOT NULL, latency_count INTEGER NOT NULL,
      PRIMARY KEY (day, feature, provider_id, model));
  )sql");
}

std::expected<std::string, std::string> UsageLedger::record(const LedgerEntry& entry) {
  const std::string id = ids_.next();
  // Rows are grouped under the day that calendar_ gives for the call's time, so day boundaries
  // follow the calendar, not UTC.
  const std::string day = day_text(calendar_.day_of(entry.at));
  const std::int64_t total = entry.prompt_tokens + entry.completion_tokens;
  // Only the exact status "ok" counts as a successful call; every other status counts as an error
  // in the rollup.
  const bool ok = entry.status == "ok";
  nlohmann::json latency = entry.latency_ms ? nlohmann::json(*entry.latency_ms) : nlohmann::json(nullptr);
  // Both inserts run in one transaction and are committed only after both succeed, so the log and
  // the rollup stay in step.
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(transaction.begun().error());
  // Texts are cut by UTF-8 characters: the source title to 200, the previews and the error message
  // to kPreviewCharacters.
  auto inserted = db_.execute(
      "INSERT INTO llm_usage_log (id, call_id, feature, status, provider_id, provider_name, model, "
      "source_title, conversation_id, request_preview, response_preview, error_message, prompt_tokens, "
      "completion_tokens, total_tokens, tokens_estimated, latency_ms, estimated_cost_usd, failover_from, "
      "day, created_ms, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {id, entry.call_id, entry.feature, entry.status, entry.provider_id, entry.provider_name, entry.model,
       utf8_prefix(entry.source_title, 200), nullable(entry.conversation_id),
       utf8_prefix(entry.request_preview, kPreviewCharacters), utf8_prefix(entry.response_preview, kPreviewCharacters),
       utf8_prefix(entry.error_message, kPreviewCharacters), entry.prompt_tokens, entry.completion_tokens, total,
       entry.tokens_estimated ? 1 : 0, latency, entry.estimated_cost_usd, nullable(entry.failover_from), day,
       milliseconds_of(entry.at), calendar_.iso(entry.at)});
  if (!inserted) return std::unexpected(inserted.error());
  // The first call of a day, feature, provider and model inserts a row with calls = 1; each later
  // call adds its figures to that row, and the provider name becomes the latest one. latency_count
  // grows only for calls with a latency, so latency_total_ms / latency_count averages over those
  // alone. Example: calls of 100 ms and of no latency give a total of 100 and a count of 1.
  auto rolled = db_.execute(
      "INSERT INTO llm_usage_daily (day, feature, provider_id, model, provider_name, calls, ok_calls, "
      "prompt_tokens, completion_tokens, total_tokens, cost_usd, latency_total_ms, latency_count) "
      "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?) "
      "ON CONFLICT (day, feature, provider_id, model) DO UPDATE SET "
      "provider_name = excluded.provider_name, calls = calls + 1, ok_calls = ok_calls + excluded.ok_calls, "
      "prompt_tokens = prompt_tokens + excluded.prompt_tokens, "
      "completion_tokens = completion_tokens + excluded.completion_tokens, "
      "total_tokens = total_tokens + excluded.total_tokens, cost_usd = cost_usd + excluded.cost_usd, "
      "latency_total_ms = latency_total_ms + excluded.latency_total_ms, "
      "latency_count = latency_count + excluded.latency_count",
      {day, entry.feature, entry.provider_id, entry.model, entry.provider_name, ok ? 1 : 0,
       entry.prompt_tokens, entry.completion_tokens, total, entry.estimated_cost_usd,
       entry.latency_ms.value_or(0), entry.latency_ms ? 1 : 0});
  if (!rolled) return std::unexpected(rolled.error());
  if (auto committed = transaction.commit(); !committed) return std::unexpected(committed.error());
  return id;
}

// An empty provider_id matches every provider, which is why the id is bound twice. An aggregate
// without GROUP BY always yields exactly one row, and COALESCE turns an empty range into zeros.
std::expected<UsageTotals, std::string> UsageLedger::totals_since(std::chrono::sys_days first,
                                                                  const std::string& provider_id) const {
  auto rows = db_.query(
      "SELECT COALESCE(SUM(calls), 0) AS calls, COALESCE(SUM(total_tokens), 0) AS total_tokens, "
      "COALESCE(SUM(cost_usd), 0) AS cost_usd FROM llm_usage_daily "
      "WHERE day >= ? AND day <= ? AND (? = '' OR provider_id = ?)",
      {day_text(first), day_text(calendar_.today()), provider_id, provider_id});
  if (!rows) return std::unexpected(rows.error());
  const auto& row = rows->front();
  return UsageTotals{integer(row, "calls"), integer(row, "total_tokens"), number(row, "cost_usd")};
}

std::expected<UsageTotals, std::string> UsageLedger::today(const std::string& provider_id) const {
  return totals_since(calendar_.today(), provider_id);
}

std::expected<UsageTotals, std::string> UsageLedger::this_month(const std::string& provider_id) const {
  // From the first day of the current month up to today.
  return totals_since(calendar_.month_start_of(calendar_.now()), provider_id);
}

std::expected<nlohmann::json, std::string> UsageLedger::summary(int days, const QuotaLimits& quota,
                                                               const std::vector<Provider>& providers) const {
  // One view of the data for every part of the answer.
  auto lock = db_.lock();
  const auto today_day = calendar_.today();
  const std::string today = day_text(today_day);
  const std::string month_start = day_text(calendar_.month_start_of(calendar_.now()));
  // The period includes today: for days = 7 it starts six days back.
  const std::string period_start = day_text(today_day - std::chrono::days(days - 1));
  const std::string sums =
      "COALESCE(SUM(calls), 0) AS calls, COALESCE(SUM(ok_calls), 0) AS ok_calls, "
      "COALESCE(SUM(prompt_tokens), 0) AS prompt_tokens, COALESCE(SUM(completion_tokens), 0) AS completion_tokens, "
      "COALESCE(SUM(total_tokens), 0) AS total_tokens, COALESCE(SUM(cost_usd), 0) AS cost_usd, "
      "COALESCE(SUM(latency_total_ms), 0) AS latency_total_ms, COALESCE(SUM(latency_count), 0) AS latency_count";
  // Sums the rollup from first_day to today, optionally grouped by one column; without a group it
  // yields one row. any_name is the greatest stored provider name, which is used when the provider
  // is no longer registered.
  auto grouped = [&](const std::string& first_day, const std::string& group,
                     const std::string& tail = "") -> std::expected<std::vector<Row>, std::string> {
    std::string sql = "SELECT " + (group.empty() ? "" : group + ", ") + sums +
                      ", MAX(provider_name) AS any_name FROM llm_usage_daily WHERE day >= ? AND day <= ?";
    if (!group.empty()) sql += " GROUP BY " + group;
    return db_.query(sql + tail, {first_day, today});
  };

  auto today_rows = grouped(today, "");
  auto month_rows = grouped(month_start, "");
  auto period_rows = grouped(period_start, "");
  auto feature_rows = grouped(period_start, "feature", " ORDER BY total_tokens DESC, calls DESC, feature");
  auto day_rows = grouped(period_start, "day");
  // Chat calls per day, counted apart so that the trend can split chat calls from internal ones.
  auto chat_day_rows = db_.query(
      "SELECT day, SUM(calls) AS calls FROM llm_usage_daily WHERE day >= ? AND day <= ? "
      "AND feature IN ('chat', 'chat_compact') GROUP BY day",
      {period_start, today});
  auto provider_rows = grouped(period_start, "provider_id");
  auto provider_month_rows = grouped(month_start, "provider_id");
  // The models with the most tokens in the period, at most kTopModels.
  auto model_rows = db_.query(
      "SELECT provider_id, model, SUM(calls) AS calls, SUM(total_tokens) AS total_tokens, "
      "SUM(cost_usd) AS cost_usd, MAX(provider_name) AS any_name FROM llm_usage_daily "
      "WHERE day >= ? AND day <= ? GROUP BY provider_id, model "
      "ORDER BY total_tokens DESC, calls DESC, model LIMIT " + std::to_string(kTopModels),
      {period_start, today});
  // Any failed query fails the whole summary.
  for (const auto* rows : {&today_rows, &month_rows, &period_rows, &feature_rows, &day_rows, &chat_day_rows,
                           &provider_rows, &provider_month_rows, &model_rows}) {
    if (!*rows) return std::unexpected(rows->error());
  }

  // These three queries are ungrouped, so each has exactly one row.
  const Row& t = today_rows->front();
  const Row& m = month_rows->front();
  const Row& p = period_rows->front();
  nlohmann::json answer;
  answer["days"] = days;
  answer["quota"] = to_json(quota);
  // Tokens and cost are measured over the current month and calls over today, each against its own
  // limit.
  nlohmann::json status = {
      {"token_used_pct", used_pct(static_cast<double>(integer(m, "total_tokens")), static_cast<double>(quota.monthly_token_limit))},
      {"daily_calls_used_pct", used_pct(static_cast<double>(integer(t, "calls")), static_cast<double>(quota.daily_call_limit))},
      {"budget_used_pct", used_pct(number(m, "cost_usd"), quota.monthly_budget_usd)},
  };
  bool alert = false;
  // Limits that are not set give null and are skipped. Example: with a threshold of 80, a token
  // use of 85.0 sets the alert.
  for (const auto& [name, pct] : status.items()) {
    if (pct.is_number() && pct.get<double>() >= quota.alert_threshold_pct) alert = true;
  }
  status["alert_triggered"] = alert;
  answer["quota_status"] = status;
  answer["today"] = {{"calls", integer(t, "calls")},
                     {"total_tokens", integer(t, "total_tokens")},
                     {"estimated_cost_usd", number(t, "cost_usd")}};
  answer["month"] = {{"calls", integer(m, "calls")},
                     {"total_tokens", integer(m, "total_tokens")},
                     {"prompt_tokens", integer(m, "prompt_tokens")},
                     {"completion_tokens", integer(m, "completion_tokens")},
                     {"estimated_cost_usd", number(m, "cost_usd")}};
  // error_calls counts every status other than "ok".
  answer["period"] = {{"calls", integer(p, "calls")},
                      {"ok_calls", integer(p, "ok_calls")},
                      {"error_calls", integer(p, "calls") - integer(p, "ok_calls")},
                      {"total_tokens", integer(p, "total_tokens")},
                      {"estimated_cost_usd", number(p, "cost_usd")}};

  nlohmann::json by_feature = nlohmann::json::array();
  for (const auto& row : *feature_rows) {
    // The average is rounded to whole milliseconds and is null when no call in the feature had a
    // latency.
    auto latency_count = integer(row, "latency_count");
    by_feature.push_back(
        {{"feature", row["feature"]},
         {"calls", integer(row, "calls")},
         {"error_calls", integer(row, "calls") - integer(row, "ok_calls")},
         {"total_tokens", integer(row, "total_tokens")},
         {"prompt_tokens", integer(row, "prompt_tokens")},
         {"completion_tokens", integer(row, "completion_tokens")},
         {"avg_latency_ms", latency_count > 0
                                ? nlohmann::json(std::round(static_cast<double>(integer(row, "latency_total_ms")) /
                                                            static_cast<double>(latency_count)))
                                : nlohmann::json(nullptr)},
         {"estimated_cost_usd", number(row, "cost_usd")}});
  }
  answer["by_feature"] = std::move(by_feature);

  // The trend has one entry for each day of the period; days without rollup rows get zeros.
  std::map<std::string, const Row*> per_day;
  for (const auto& row : *day_rows) per_day[row["day"].get<std::string>()] = &row;
  std::map<std::string, std::int64_t> chat_per_day;
  for (const auto& row : *chat_day_rows) chat_per_day[row["day"].get<std::string>()] = integer(row, "calls");
  nlohmann::json trend = nlohmann::json::array();
  for (auto day = today_day - std::chrono::days(days - 1); day <= today_day; day += std::chrono::days(1)) {
    const std::string date = day_text(day);
    auto found = per_day.find(date);
    std::int64_t calls = found == per_day.end() ? 0 : integer(*found->second, "calls");
    std::int64_t chat = chat_per_day.contains(date) ? chat_per_day[date] : 0;
    trend.push_back({{"date", date},
                     {"calls", calls},
                     {"chat_calls", chat},
                     {"internal_calls", calls - chat},
                     {"total_tokens", found == per_day.end() ? 0 : integer(*found->second, "total_tokens")}});
  }
  answer["daily_trend"] = std::move(trend);

  std::map<std::string, const Row*> month_of_provider;
  for (const auto& row : *provider_month_rows) month_of_provider[row["provider_id"].get<std::string>()] = &row;
  // A provider that is still registered shows its current name; otherwise the stored name is used.
  auto current_name = [&providers](const std::string& id, const nlohmann::json& fallback) {
    for (const auto& provider : providers) {
      if (provider.id == id) return nlohmann::json(provider.name);
    }
    return fallback;
  };
  // Providers that are not registered show quotas of 0.
  auto quota_of = [&providers](const std::string& id) {
    for (const auto& provider : providers) {
      if (provider.id == id) return std::pair{provider.quota_monthly_tokens, provider.quota_monthly_usd};
    }
    return std::pair{0.0, 0.0};
  };
  nlohmann::json by_provider = nlohmann::json::array();
  auto add_provider = [&](const std::string& id, const nlohmann::json& name, const Row* period_row) {
    auto month = month_of_provider.find(id);
    auto [quota_tokens, quota_usd] = quota_of(id);
    by_provider.push_back(
        {{"provider_id", id},
         {"provider_name", current_name(id, name)},
         {"calls", period_row ? integer(*period_row, "calls") : 0},
         {"total_tokens", period_row ? integer(*period_row, "total_tokens") : 0},
         {"estimated_cost_usd", period_row ? number(*period_row, "cost_usd") : 0.0},
         {"month_tokens", month == month_of_provider.end() ? 0 : integer(*month->second, "total_tokens")},
         {"quota_monthly_tokens", quota_tokens},
         {"month_cost_usd", month == month_of_provider.end() ? 0.0 : number(*month->second, "cost_usd")},
         {"quota_monthly_usd", quota_usd}});
  };
  std::vector<const Row*> sorted_providers;
  for (const auto& row : *provider_rows) sorted_providers.push_back(&row);
  // Providers with the most period tokens come first; a stable sort keeps the query's order among
  // equal totals.
  std::stable_sort(sorted_providers.begin(), sorted_providers.end(), [](const Row* a, const Row* b) {
    return integer(*a, "total_tokens") > integer(*b, "total_tokens");
  });
  for (const Row* row : sorted_providers) add_provider((*row)["provider_id"].get<std::string>(), (*row)["any_name"], row);
  // Providers with a monthly quota but no calls in the period are added after the rest, with zero
  // period figures but their month figures; that case arises when the period is shorter than the
  // month so far.
  for (const auto& provider : providers) {
    bool listed = false;
    for (const Row* row : sorted_providers) listed = listed || (*row)["provider_id"] == provider.id;
    if (!listed && (provider.quota_monthly_tokens > 0 || provider.quota_monthly_usd > 0)) {
      add_provider(provider.id, provider.name, nullptr);
    }
  }
  answer["by_provider"] = std::move(by_provider);

  nlohmann::json by_model = nlohmann::json::array();
  for (const auto& row : *model_rows) {
    by_model.push_back({{"provider_id", row["provider_id"]},
                        {"provider_name", current_name(row["provider_id"].get<std::string>(), row["any_name"])},
                        {"model", row["model"]},
                        {"calls", integer(row, "calls")},
                        {"total_tokens", integer(row, "total_tokens")},
                        {"estimated_cost_usd", number(row, "cost_usd")}});
  }
  answer["by_model"] = std::move(by_model);
  return answer;
}

// Parameters are appended in the order of their placeholders, and the feature condition comes
// first.
std::expected<nlohmann::json, std::string> UsageLedger::logs(const LogQuery& query) const {
  Params params;
  std::string where = " WHERE " + feature_condition(query.feature, params);
  // Any other status value applies no status filter.
  if (query.status == "ok") where += " AND status = 'ok'";
  if (query.status == "error") where += " AND status <> 'ok'";
  if (!query.q.empty()) {
    where += " AND (source_title LIKE ? ESCAPE '\\' OR model LIKE ? ESCAPE '\\' OR "
             "request_preview LIKE ? ESCAPE '\\' OR response_preview LIKE ? ESCAPE '\\')";
    // The same pattern is bound to each of the four LIKE placeholders.
    for (int i = 0; i < 4; ++i) params.emplace_back(literal_like(query.q));
  }
  // The lock makes the count and the page read the same data.
  auto lock = db_.lock();
  auto counted = db_.query("SELECT COUNT(*) AS total FROM llm_usage_log" + where, params);
  if (!counted) return std::unexpected(counted.error());
  // The page parameters follow the filter parameters, matching the final "LIMIT ? OFFSET ?".
  Params page = params;
  page.emplace_back(query.limit);
  page.emplace_back(query.offset);
  auto rows = db_.query(
      "SELECT id, call_id, feature, status, provider_id, provider_name, model, source_title, conversation_id, "
      "request_preview, response_preview, error_message, prompt_tokens, completion_tokens, total_tokens, "
      "tokens_estimated, latency_ms, estimated_cost_usd, failover_from, created_at FROM llm_usage_log" +
          where + " ORDER BY created_ms DESC, id DESC LIMIT ? OFFSET ?",
      page);
  if (!rows) return std::unexpected(rows.error());
  nlohmann::json items = nlohmann::json::array();
  for (auto& row : *rows) {
    // The stored 0 or 1 is returned as a JSON boolean.
    row["tokens_estimated"] = integer(row, "tokens_estimated") != 0;
    items.push_back(std::move(row));
  }
  return nlohmann::json{{"total", integer(counted->front(), "total")}, {"items", std::move(items)}};
}

std::expected<std::int64_t, std::string> UsageLedger::prune(int days) {
  // The cutoff is now minus days times 86,400,000 ms, computed in 64 bits; for days = 30, log rows
  // older than 2,592,000,000 ms are removed, while the daily rollup is left as it is.
  const std::int64_t cutoff = milliseconds_of(calendar_.now()) - days * kMillisecondsPerDay;
  auto removed = db_.execute("DELETE FROM llm_usage_log WHERE created_ms < ?", {cutoff});
  if (!removed) return std::unexpected(removed.error());
  return *removed;
}

}  // namespace quorvell::engine::llm
