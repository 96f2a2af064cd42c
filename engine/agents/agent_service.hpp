#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "agents/agent_log.hpp"
#include "agents/agent_run.hpp"
#include "agents/git_review.hpp"
#include "agents/provider_status.hpp"
#include "agents/providers.hpp"
#include "agents/workspace.hpp"
#include "api/api_types.hpp"
#include "api/live_event.hpp"
#include "core/config.hpp"
#include "storage/collection_store.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine::agents {

// What the agent service works with: the engine's storage, events, environment and home.
struct AgentServiceContext {
  Database& db;
  CollectionStore& sessions;
  RecordIdGenerator& ids;
  PublishEvent publish;
  EnvironmentLookup environment;
  std::filesystem::path home;
  // Where session reports are exported.
  VaultWriter& vault;
};

// The coding-agent sessions: tools found on the machine, sessions on workspace folders,
// instructions held for approval or run, the audit log, and review, commit and export of the
// work. Every answer is the API's: a value or an ApiError with the user's text.
class AgentService {
 public:
  // Reads the limits (QUORVELL_AGENT_TIME_LIMIT / _SILENCE_LIMIT, in seconds) from the
  // environment.
  explicit AgentService(AgentServiceContext context);
  // Ends every run still going, as shutdown().
  ~AgentService();
  AgentService(const AgentService&) = delete;
  AgentService& operator=(const AgentService&) = delete;

  // Prepares the log table and ends what a previous engine left running: each such session's
  // process group is ended when it is still the recorded one, and the session set `failed`.
  [[nodiscard]] std::expected<void, std::string> start();
  // Ends every run, recording each as ended by the engine's stop; waits for them.
  void shutdown();

  [[nodiscard]] nlohmann::json providers(std::string_view language);
  [[nodiscard]] ApiResult create(const nlohmann::json& body, std::string_view language);
  [[nodiscard]] ApiResult remove(const std::string& id);
  [[nodiscard]] ApiResult prompt(const std::string& id, const nlohmann::json& body, std::string_view language);
  [[nodiscard]] ApiResult approve(const std::string& id, const nlohmann::json& body, std::string_view language);
  [[nodiscard]] ApiResult stop(const std::string& id, std::string_view language);
  [[nodiscard]] ApiResult logs(const std::string& id);
  [[nodiscard]] ApiResult diff(const std::string& id);
  [[nodiscard]] ApiResult commit(const std::string& id, const nlohmann::json& body, std::string_view language);
  [[nodiscard]] ApiResult export_note(const std::string& id, std::string_view language);

  // Creates a session whose first instruction waits for approval (`manual_review` plus any rule
  // it matches), for work another section hands over. The session, or why it was refused.
  [[nodiscard]] ApiResult create_held_session(const std::string& provider, const std::string& title,
                                              const std::string& workspace_path, const std::string& instruction,
                                              std::string_view language);

 private:
  // A run slot: the folder it works in and the run once started.
  struct Slot {
    std::filesystem::path folder;
    std::shared_ptr<AgentRun> run;
  };

  [[nodiscard]] std::expected<nlohmann::json, ApiError> session(const std::string& id);
  // Checks a new session's provider, title and folder, stores it (with a warning entry for a
  // folder outside Git) and announces it.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> new_session(const nlohmann::json& body,
                                                                    std::string_view language);
  [[nodiscard]] ApiResult hold(const nlohmann::json& session, const std::string& instruction,
                               std::vector<std::string> flags);
  [[nodiscard]] std::expected<void, ApiError> check_runnable(const nlohmann::json& session, std::string_view language,
                                                             bool record_missing_tool);
  // Starts `instruction` in the session, moving it from `from_status` to running with `entries`
  // (event type, summary, detail) logged first.
  [[nodiscard]] std::expected<void, ApiError> launch(const nlohmann::json& session, const std::string& instruction,
                                                     const std::string& from_status,
                                                     const std::vector<nlohmann::json>& entries,
                                                     std::string_view language);
  void finish_run(const std::string& id, const RunResult& result, const std::string& language);
  void end_left_run(const nlohmann::json& session);
  [[nodiscard]] std::expected<std::filesystem::path, std::string> runs_folder(const std::string& id) const;
  void keep_newest_runs(const std::filesystem::path& folder) const;
  [[nodiscard]] std::expected<void, ApiError> reserve(const std::string& id, const std::filesystem::path& folder);
  void release(const std::string& id);
  [[nodiscard]] std::shared_ptr<AgentRun> active_run(const std::string& id);
  void stop_run(const std::string& id, StopReason reason);
  [[nodiscard]] bool set_status(const std::string& id, const std::string& from, const std::string& to,
                                const nlohmann::json& entry);
  void announce(const std::string& id, const std::string& status, const std::string& verb = "updated");
  void notify(const std::string& title, const std::string& body);
  [[nodiscard]] WorkspaceBounds bounds() const;
  // The Accept-Language of the settings' interface language, for entries no request caused.
  [[nodiscard]] std::string stored_language();

  AgentServiceContext context_;
  AgentLog log_;
  VersionProbes probes_;
  GitReview git_;
  std::chrono::seconds time_limit_;
  std::chrono::seconds silence_limit_;
  std::mutex slots_mutex_;
  std::map<std::string, Slot> slots_;
  bool shutting_down_ = false;
  std::mutex diff_mutex_;
  std::map<std::string, std::shared_future<std::expected<DiffRecord, std::string>>> diffs_;
};

}  // namespace quorvell::engine::agents
