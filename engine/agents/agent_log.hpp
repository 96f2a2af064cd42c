#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/record_id.hpp"
#include "storage/database.hpp"

namespace quorvell::engine::agents {

// The audit log of the agent sessions (table agent_logs): what was asked, decided, answered and
// what failed. Entries go with their session; each session keeps its newest 1,000.
class AgentLog {
 public:
  AgentLog(Database& db, RecordIdGenerator& ids) : db_(db), ids_(ids) {}

  // Creates the table when missing.
  [[nodiscard]] std::expected<void, std::string> ensure_table();

  // Adds an entry: `summary` cut to 200 characters, `detail` to 64 KiB of JSON (its longest
  // texts are shortened first), dropping the session's oldest beyond 1,000. Two statements:
  // run it inside the caller's Transaction when it must go with a status change. The entry.
  [[nodiscard]] std::expected<nlohmann::json, std::string> add(const std::string& session_id,
                                                               const std::string& event_type,
                                                               const std::string& summary,
                                                               nlohmann::json detail = nlohmann::json::object());

  // The newest `limit` entries of a session, newest first.
  [[nodiscard]] std::expected<std::vector<nlohmann::json>, std::string> newest(const std::string& session_id,
                                                                               std::size_t limit);

  // Every entry of a session, oldest first (for reports).
  [[nodiscard]] std::expected<std::vector<nlohmann::json>, std::string> all(const std::string& session_id);

 private:
  Database& db_;
  RecordIdGenerator& ids_;
};

}  // namespace quorvell::engine::agents
