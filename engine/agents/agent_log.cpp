/*
 * Stores and reads the audit rows of the agent_logs table. `add` builds one row with a fresh id, a
 * shortened summary and a detail shrunk by `bounded`, inserts it, then deletes that session's rows
 * beyond the newest 1,000. `newest` and `all` read the rows back sorted by id, so "newest" and
 * "oldest" here mean by id order. `entry_from_row` gives the same JSON shape for the row `add`
 * just built as for rows read back.
 */
#include "agents/agent_log.hpp"

#include "core/clock.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine::agents {

namespace {

constexpr std::size_t kSummaryLength = 200;
constexpr std::size_t kDetailBytes = 64 * 1024;
constexpr int kKeptEntries = 1000;

// Halves the longest text of `detail` (lists of texts included) until its JSON fits.
nlohmann::json bounded(nlohmann::json detail) {
  // Each pass halves one string and dumps the whole object again, so a detail with several long
  // texts takes several passes. Only top-level values and the items of top-level arrays are looked
  // at; strings inside nested objects are never shortened.
  while (detail.dump().size() > kDetailBytes) {
    std::string* longest = nullptr;
    auto consider = [&longest](nlohmann::json& value) {
      if (value.is_string() && (longest == nullptr || value.get_ref<std::string&>().size() > longest->size())) {
        longest = &value.get_ref<std::string&>();
      }
    };
    for (auto& [key, value] : detail.items()) {
      consider(value);
      if (value.is_array()) {
        for (auto& item : value) consider(item);
      }
    }
    // When no string is left to shorten, the size comes from keys, numbers or nested values, and
    // the whole detail becomes an empty object rather than staying oversized. A one-character
    // string halves to empty, so the next pass ends here too.
    if (longest == nullptr || longest->empty()) return nlohmann::json::object();
    *longest = utf8_prefix(*longest, character_count(*longest) / 2);
  }
  return detail;
}

nlohmann::json entry_from_row(const Row& row) {
  // Parsing without exceptions turns a stored detail that no longer parses into an empty object,
  // so one bad row does not fail the whole read.
  auto detail = nlohmann::json::parse(row["detail"].get<std::string>(), nullptr, false);
  if (detail.is_discarded()) detail = nlohmann::json::object();
  return {{"id", row["id"]},
          {"session_id", row["session_id"]},
          {"event_type", row["event_type"]},
          {"summary", row["summary"]},
          {"detail", detail},
          {"created_at", row["created_at"]}};
}

}  // namespace

std::expected<void, std::string> AgentLog::ensure_table() {
  return db_.exec(R"sql(
    CREATE TABLE IF NOT EXISTS agent_logs (
      id TEXT PRIMARY KEY,
      session_id TEXT NOT NULL REFERENCES agent_sessions(id) ON DELETE CASCADE,
      event_type TEXT NOT NULL,
      summary TEXT NOT NULL,
      detail TEXT NOT NULL,
      created_at TEXT NOT NULL);
    CREATE INDEX IF NOT EXISTS agent_logs_by_session ON agent_logs (session_id, id);
  )sql");
}

std::expected<nlohmann::json, std::string> AgentLog::add(const std::string& session_id,
                                                         const std::string& event_type,
                                                         const std::string& summary, nlohmann::json detail) {
  // The same row feeds the insert and the returned entry, so the caller sees exactly what was
  // stored. The replace error handler stops invalid UTF-8 in detail strings from throwing during
  // the dump.
  const Row row = {{"id", ids_.next()},
                   {"session_id", session_id},
                   {"event_type", event_type},
                   {"summary", utf8_prefix(summary, kSummaryLength)},
                   {"detail", bounded(std::move(detail)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)},
                   {"created_at", now_iso()}};
  auto added = db_.execute(
      "INSERT INTO agent_logs (id, session_id, event_type, summary, detail, created_at) VALUES (?, ?, ?, ?, ?, ?)",
      {row["id"], row["session_id"], row["event_type"], row["summary"], row["detail"], row["created_at"]});
  if (!added) return std::unexpected(added.error());
  // The trim runs after the insert, so the new entry counts toward the 1,000 kept. If the trim
  // fails, the error is returned even though the insert already happened, unless a surrounding
  // transaction undoes it.
  auto trimmed = db_.execute(
      "DELETE FROM agent_logs WHERE session_id = ? AND id NOT IN "
      "(SELECT id FROM agent_logs WHERE session_id = ? ORDER BY id DESC LIMIT ?)",
      {session_id, session_id, kKeptEntries});
  if (!trimmed) return std::unexpected(trimmed.error());
  return entry_from_row(row);
}

std::expected<std::vector<nlohmann::json>, std::string> AgentLog::newest(const std::string& session_id,
                                                                         std::size_t limit) {
  // The limit is bound as a 64-bit integer, the type the query parameters take here.
  auto rows = db_.query("SELECT * FROM agent_logs WHERE session_id = ? ORDER BY id DESC LIMIT ?",
                        {session_id, static_cast<std::int64_t>(limit)});
  if (!rows) return std::unexpected(rows.error());
  std::vector<nlohmann::json> entries;
  for (const auto& row : *rows) entries.push_back(entry_from_row(row));
  return entries;
}

std::expected<std::vector<nlohmann::json>, std::string> AgentLog::all(const std::string& session_id) {
  auto rows = db_.query("SELECT * FROM agent_logs WHERE session_id = ? ORDER BY id ASC", {session_id});
  if (!rows) return std::unexpected(rows.error());
  std::vector<nlohmann::json> entries;
  for (const auto& row : *rows) entries.push_back(entry_from_row(row));
  return entries;
}

}  // namespace quorvell::engine::agents
