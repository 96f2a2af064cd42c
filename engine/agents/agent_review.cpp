// The review side of AgentService: the diff of a session's folder, committing it, and the report
// exported to the notes vault.
#include "agents/agent_report.hpp"
#include "agents/agent_service.hpp"
#include "api/collection.hpp"
#include "core/clock.hpp"
#include "core/utf8.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine::agents {

namespace {

// The list is built once, on first use. The message is required, trimmed and limited to a length
// of 10000.
const std::vector<Field>& commit_fields() {
  static const std::vector<Field> fields = {
      {.name = "message", .required = true, .nullable = false, .max_length = 10000, .trim = true},
  };
  return fields;
}

}  // namespace

// Looks up the session, checks its folder again, then shares a single Git read among concurrent
// requests for the same id.
ApiResult AgentService::diff(const std::string& id) {
  auto current = session(id);
  if (!current) return std::unexpected(current.error());
  const std::filesystem::path folder = current->value("workspace_path", "");
  if (auto checked = recheck_workspace(folder, bounds()); !checked) return std::unexpected(conflict(checked.error()));
  // Requests for the same session while Git reads share one read.
  std::shared_future<std::expected<DiffRecord, std::string>> reading;
  bool mine = false;
  std::promise<std::expected<DiffRecord, std::string>> promise;
  {
    std::lock_guard lock(diff_mutex_);
    if (auto running = diffs_.find(id); running != diffs_.end()) {
      reading = running->second;
    } else {
      // The first caller for an id publishes its future under the lock. Later callers copy it and
      // wait.
      reading = promise.get_future().share();
      diffs_[id] = reading;
      mine = true;
    }
  }
  if (mine) {
    // Git runs outside the lock, so other sessions are not held up. The entry is erased only after
    // the value is set; a request that comes after the erase starts a fresh read instead of
    // reusing an old result.
    promise.set_value(git_.diff(folder));
    std::lock_guard lock(diff_mutex_);
    diffs_.erase(id);
  }
  // Every waiting caller, the reader included, gets the same record, and a failure is shared in
  // the same way.
  const auto& record = reading.get();
  if (!record) {
    return std::unexpected(conflict({"读取 Git 改动失败：" + record.error(), "Reading the Git changes failed: " + record.error()}));
  }
  return Reply{200, record->to_json()};
}

ApiResult AgentService::commit(const std::string& id, const nlohmann::json& body, std::string_view language) {
  auto values = validate_new_record(commit_fields(), body);
  if (!values) return std::unexpected(values.error());
  const std::string message = (*values)["message"];
  // The check runs on the validated, trimmed value.
  if (message.find('\0') != std::string::npos) {
    return std::unexpected(bad_request({"字段 message 不能包含 NUL 字符。", "Field message must not contain NUL characters."}));
  }
  auto current = session(id);
  if (!current) return std::unexpected(current.error());
  // A running session is refused as a conflict before Git is touched.
  if (current->value("status", "") == "running") {
    return std::unexpected(conflict({"工具正在运行，请等它结束后再提交。", "The tool is running; commit after it ends."}));
  }
  const std::filesystem::path folder = current->value("workspace_path", "");
  // The folder is checked again on every call rather than trusting the stored path.
  if (auto checked = recheck_workspace(folder, bounds()); !checked) return std::unexpected(conflict(checked.error()));
  auto output = git_.commit_all(folder, message);
  if (!output) {
    // Only Git errors marked as conflicts become conflicts; all others are returned as 500 with
    // Git's message.
    if (!output.error().conflict) return std::unexpected(ApiError{500, output.error().message});
    return std::unexpected(conflict(output.error().message));
  }
  const Localized committed{"已提交：", "Committed: "};
  // The summary is a localized prefix plus the first 150 characters of the message. If this log
  // write fails, the commit has already been made, but the reply is still an error.
  if (auto added = log_.add(id, "commit", committed.pick(language) + utf8_prefix(message, 150), {{"output", *output}}); !added) {
    return std::unexpected(internal_error(added.error()));
  }
  // The session's status is announced unchanged.
  announce(id, current->value("status", ""));
  return Reply{200, {{"output", *output}}};
}

ApiResult AgentService::export_note(const std::string& id, std::string_view language) {
  auto current = session(id);
  if (!current) return std::unexpected(current.error());
  auto entries = log_.all(id);
  if (!entries) return std::unexpected(internal_error(entries.error()));
  ReportParts parts{.entries = std::move(*entries), .exported_at = now_iso()};
  const std::filesystem::path folder = current->value("workspace_path", "");
  // Unlike `diff`, a failed folder check does not stop the export. The report then has no changed
  // files and no diff stat; a failed Git diff leaves only the file list empty.
  if (recheck_workspace(folder, bounds())) {
    if (auto record = git_.diff(folder); record) parts.changed_files = record->changed_files;
    parts.diff_stat = git_.diff_stat(folder);
  }
  auto where = context_.vault.locate();
  if (!where) return std::unexpected(where.error());
  const std::string title = current->value("title", "");
  const NoteDraft draft{.folder = "Agents",
                        .file_stem = report_file_stem(title, id),
                        .title = title,
                        .doc_type = "agent-session",
                        .tags = {"agent"}};
  const std::string report = session_report(*current, parts);
  // A re-export replaces the session's report.
  auto written = context_.vault.replace(*where, draft, [&report](const std::string&) { return report; });
  if (!written) return std::unexpected(written.error());
  const std::string& rel_path = written->rel_path;
  const Localized exported{"报告已导出：", "Report exported: "};
  // The export entry is logged after writing. The entries were read before that, so this report
  // never contains its own export entry.
  if (auto added = log_.add(id, "export", exported.pick(language) + rel_path, {{"rel_path", rel_path}}); !added) {
    return std::unexpected(internal_error(added.error()));
  }
  announce(id, current->value("status", ""));
  return Reply{200, {{"rel_path", rel_path}}};
}

}  // namespace quorvell::engine::agents
