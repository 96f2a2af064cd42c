#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "core/calendar.hpp"
#include "core/record_id.hpp"
#include "llm/llm_settings.hpp"
#include "llm/provider_records.hpp"
#include "storage/database.hpp"

namespace quorvell::engine::llm {

// One request sent to a model, as the ledger keeps it.
struct LedgerEntry {
  // Shared by the attempts of one call.
  std::string call_id = {};
  std::string feature = {};
  // "ok", "error", "timeout" or "cancelled".
  std::string status = "ok";
  std::string provider_id = {};
  // The provider's name when the call was made.
  std::string provider_name = {};
  std::string model = {};
  std::string source_title = {};
  std::optional<std::string> conversation_id = {};
  // The last user turn and the answer; cut to kPreviewCharacters when stored.
  std::string request_preview = {};
  std::string response_preview = {};
  std::string error_message = {};
  std::int64_t prompt_tokens = 0;
  std::int64_t completion_tokens = 0;
  bool tokens_estimated = false;
  std::optional<std::int64_t> latency_ms = {};
  double estimated_cost_usd = 0;
  // The (provider name / model) this attempt took over from, when it is a failover.
  std::optional<std::string> failover_from = {};
  Calendar::TimePoint at = {};
};

inline constexpr std::size_t kPreviewCharacters = 2000;

// What a call log page asks for.
struct LogQuery {
  // "all", "internal_all" (everything but chat) or one feature id.
  std::string feature = "all";
  // "all", "ok", or "error" (every status but "ok").
  std::string status = "all";
  // Matched literally against title, model and previews; empty matches all.
  std::string q = {};
  int limit = 40;
  int offset = 0;
};

// Calls, tokens and cost over some days, read from the daily rollup.
struct UsageTotals {
  std::int64_t calls = 0;
  std::int64_t total_tokens = 0;
  double cost_usd = 0;
};

// The model-call ledger: one row per request sent, and a daily rollup (day x feature x
// provider x model) kept in the same transaction. Totals read the rollup, so pruning old rows
// never lowers a month's usage; the call log reads the rows. Writes publish no live event.
class UsageLedger {
 public:
  UsageLedger(Database& db, RecordIdGenerator& ids, Calendar calendar)
      : db_(db), ids_(ids), calendar_(std::move(calendar)) {}

  [[nodiscard]] std::expected<void, std::string> ensure_tables();

  // Stores one attempt's row and adds it to the rollup; returns the row's id.
  [[nodiscard]] std::expected<std::string, std::string> record(const LedgerEntry& entry);

  // Usage of today and of this month, overall or for one provider.
  [[nodiscard]] std::expected<UsageTotals, std::string> today(const std::string& provider_id = "") const;
  [[nodiscard]] std::expected<UsageTotals, std::string> this_month(const std::string& provider_id = "") const;

  // The usage summary of the last `days` days (today included) with the quota's state.
  [[nodiscard]] std::expected<nlohmann::json, std::string> summary(int days, const QuotaLimits& quota,
                                                                  const std::vector<Provider>& providers) const;

  // A page of the call log, newest first: {total, items}.
  [[nodiscard]] std::expected<nlohmann::json, std::string> logs(const LogQuery& query) const;

  // Removes the rows older than `days` days (the rollup stays); returns how many went.
  [[nodiscard]] std::expected<std::int64_t, std::string> prune(int days);

  [[nodiscard]] const Calendar& calendar() const { return calendar_; }

 private:
  [[nodiscard]] std::expected<UsageTotals, std::string> totals_since(std::chrono::sys_days first,
                                                                     const std::string& provider_id) const;

  Database& db_;
  RecordIdGenerator& ids_;
  Calendar calendar_;
};

}  // namespace quorvell::engine::llm
