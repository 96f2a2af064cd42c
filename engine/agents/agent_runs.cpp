// The runs of AgentService: starting a tool, recording how it ended, ending what a previous
// engine left running, and the slots that keep one run per session and folder, three at once.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "agents/agent_service.hpp"
#include "agents/program_finder.hpp"
#include "core/clock.hpp"
#include "core/log.hpp"
#include "core/random_bytes.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine::agents {

namespace {

// Counts every slot whose run has not ended, including slots reserved but not yet given a run, so
// reserve refuses a fourth.
constexpr std::size_t kRunsAtOnce = 3;
// Per session only the newest 20 run logs survive keep_newest_runs; with 23 logs the oldest three
// and their .reply files go.
constexpr std::size_t kKeptRuns = 20;

// Builds a random UUID in text form from sixteen random bytes, stamping byte 6 with version 4 in
// its high nibble and byte 8 with the variant bits 10.
std::string make_uuid() {
  auto bytes = random_bytes(16);
  if (!bytes) bytes = std::vector<std::uint8_t>(16, 0);
  (*bytes)[6] = static_cast<std::uint8_t>(((*bytes)[6] & 0x0F) | 0x40);
  (*bytes)[8] = static_cast<std::uint8_t>(((*bytes)[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < bytes->size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping of 32 hex digits, 36
    // characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    // High nibble first, so a byte 0x4a becomes "4a".
    text.push_back(kHex[(*bytes)[i] >> 4]);
    text.push_back(kHex[(*bytes)[i] & 0x0F]);
  }
  return text;
}

// Without a newline find gives npos and substr keeps the whole text; a reply that begins with a
// newline yields an empty first line, so its summary falls back to the generic one.
std::string first_line(const std::string& text) {
  return trim_blanks(text.substr(0, text.find('\n')));
}

// The status a finished run leaves and the log entry that says why.
struct Ending {
  std::string status;
  nlohmann::json entry;
};

// Maps a reported run to the session status and its log entry. The order of checks sets
// precedence: a stop by the user or by shutdown wins over any limit or exit code, then the time
// and silence limits, then a missing exit code, then a nonzero code; only a clean exit with code 0
// is "done". A deleted run never gets here because finish_run returns first.
Ending ending_of(const RunResult& result, std::chrono::seconds time_limit, std::chrono::seconds silence_limit,
                 std::string_view language) {
  // Every failure carries the kept output tail in its detail, added to any detail the caller
  // passes, such as the exit code.
  auto failed = [&](const Localized& reason, nlohmann::json detail = nlohmann::json::object()) {
    detail["tail"] = result.tail;
    return Ending{"failed", {{"event_type", "error"}, {"summary", reason.pick(language)}, {"detail", detail}}};
  };
  // A user stop leaves the session idle, not failed, and its entry has no detail or tail.
  if (result.stop_reason == StopReason::user) {
    return {"idle", {{"event_type", "stopped"}, {"summary", Localized{"已停止运行", "Run stopped"}.pick(language)}}};
  }
  if (result.stop_reason == StopReason::shutdown) {
    return failed({"引擎停止，运行已被终止", "The engine stopped; the run was ended"});
  }
  // Limits appear in whole seconds, so the default 30 minute limit reads as 1800.
  const auto seconds = [](std::chrono::seconds limit) { return std::to_string(limit.count()); };
  switch (result.outcome.cause) {
    case ChildEnd::time_limit:
      return failed({"运行超过 " + seconds(time_limit) + " 秒时间上限，已终止",
                     "The run passed its " + seconds(time_limit) + " s time limit and was ended"});
    case ChildEnd::silence_limit:
      return failed({"超过 " + seconds(silence_limit) + " 秒没有输出，已终止",
                     "No output for " + seconds(silence_limit) + " s; the run was ended"});
    case ChildEnd::stopped:
    case ChildEnd::exited:
      break;
  }
  // A tool that ended without an exit code is reported as ended by a signal.
  if (!result.outcome.exit_code) return failed({"工具被信号终止", "The tool was ended by a signal"});
  const int code = *result.outcome.exit_code;
  if (code != 0) {
    return failed({"工具以退出码 " + std::to_string(code) + " 结束", "The tool exited with code " + std::to_string(code)},
                  {{"exit_code", code}});
  }
  // The reply's first line becomes the summary, while the whole reply, the duration and the
  // truncation flag go into the detail.
  const std::string summary = first_line(result.reply);
  return {"done",
          {{"event_type", "reply"},
           {"summary", summary.empty() ? Localized{"运行完成", "Run finished"}.pick(language) : summary},
           {"detail",
            {{"reply", result.reply},
             {"exit_code", 0},
             {"duration_ms", result.duration.count()},
             {"output_truncated", result.truncated}}}}};
}

// The mode applies only when mkdir creates the folder; an existing folder keeps its mode and any
// error is dropped, so callers that need the folder check for it themselves, as runs_folder does.
void make_private_folder(const std::filesystem::path& folder) {
  (void)::mkdir(folder.c_str(), 0700);
}

}  // namespace

// Runs before any session can start, so every session still marked running belongs to an earlier
// engine and is ended and marked failed. A failure to prepare the log table or to list sessions
// stops startup.
std::expected<void, std::string> AgentService::start() {
  if (auto made = log_.ensure_table(); !made) return std::unexpected("preparing the agent_logs table: " + made.error());
  make_private_folder(context_.home / "agents");
  make_private_folder(context_.home / "agents" / "no-hooks");
  auto left = context_.sessions.list({{"status", "running"}});
  if (!left) return std::unexpected(left.error());
  for (const auto& session : *left) end_left_run(session);
  return {};
}

// Marks the service as stopping under the slot lock so reserve refuses new runs, then stops and
// waits outside the lock. All stops are requested before any wait, so the groups end side by side
// rather than one after another.
void AgentService::shutdown() {
  std::vector<std::shared_ptr<AgentRun>> runs;
  {
    std::lock_guard lock(slots_mutex_);
    shutting_down_ = true;
    for (auto& [id, slot] : slots_) {
      if (slot.run) runs.push_back(slot.run);
    }
  }
  for (const auto& run : runs) run->request_stop(StopReason::shutdown);
  for (const auto& run : runs) run->wait_reported();
  std::lock_guard lock(slots_mutex_);
  // Dropping the slots releases the service's references to runs whose results have all been
  // reported.
  slots_.clear();
}

// Ends a process group recorded by an earlier engine and marks its session failed.
void AgentService::end_left_run(const nlohmann::json& session) {
  const std::string id = session["id"];
  const auto pid = session.value("run_pid", nlohmann::json());
  if (pid.is_number_integer()) {
    const auto leader = static_cast<pid_t>(pid.get<std::int64_t>());
    const auto recorded = session.value("run_pid_start", nlohmann::json());
    // Start ticks tell the recorded leader apart from an unrelated process that later took the
    // same pid.
    const auto ticks = process_start_ticks(leader);
    const bool same_leader = ticks && recorded.is_number_integer() && *ticks == recorded.get<std::int64_t>();
    // A group whose leader is gone cannot have been given out again while a member lives on.
    const bool leader_gone = !ticks;
    // leader > 1 keeps kill away from 0 and -1, which would address the engine's own group or
    // every process; kill with signal 0 only checks that the group still exists.
    if (leader > 1 && (same_leader || leader_gone) && ::kill(-leader, 0) == 0) {
      (void)::kill(-leader, SIGTERM);
      // Gives the group up to 50 polls of 100 ms, about 5 s, to end after SIGTERM; the SIGKILL
      // after it goes out in any case and finds nothing when the group is gone.
      for (int waited = 0; waited < 50 && ::kill(-leader, 0) == 0; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      (void)::kill(-leader, SIGKILL);
    }
  }
  const Localized ended{"引擎重启时该运行仍未结束，已终止", "The engine restarted during this run; it was ended"};
  const nlohmann::json entry = {{"event_type", "error"}, {"summary", ended.pick(stored_language())}};
  // Status, cleared pid fields and the log entry are written together; when no transaction can
  // begin, the session stays marked running. This UPDATE has no status condition.
  Transaction transaction(context_.db);
  if (!transaction.begun()) return;
  (void)context_.db.execute(
      "UPDATE agent_sessions SET status = 'failed', run_pid = NULL, run_pid_start = NULL, updated_at = ? WHERE id = ?",
      {now_iso(), id});
  (void)log_.add(id, entry["event_type"], entry["summary"]);
  (void)transaction.commit();
}

// Claims the slot for session `id` in `folder`, with no run yet; launch fills it in. Ended runs of
// other sessions are dropped first, and every removed run is collected in `reported`, declared
// before the lock, so their last references go only after the lock is released.
std::expected<void, ApiError> AgentService::reserve(const std::string& id, const std::filesystem::path& folder) {
  std::vector<std::shared_ptr<AgentRun>> reported;
  std::lock_guard lock(slots_mutex_);
  for (auto slot = slots_.begin(); slot != slots_.end();) {
    if (slot->second.run && slot->second.run->ended() && slot->first != id) {
      reported.push_back(slot->second.run);
      slot = slots_.erase(slot);
    } else {
      ++slot;
    }
  }
  if (shutting_down_) return std::unexpected(conflict({"引擎正在停止。", "The engine is stopping."}));
  std::size_t active = 0;
  for (const auto& [other, slot] : slots_) {
    // Ended runs do not count, but slots with no run yet do, so a launch in progress blocks its
    // session and folder. Two running sessions plus one still starting make three, and a fourth is
    // refused.
    if (slot.run && slot.run->ended()) continue;
    ++active;
    if (other == id) return std::unexpected(conflict({"该会话正在运行。", "This session is running."}));
    // Folders are compared as paths, so two sessions in the same folder cannot run at once.
    if (slot.folder == folder) {
      return std::unexpected(conflict({"另一个会话正在该文件夹中运行，请等它结束。",
                                       "Another session is running in this folder; wait until it ends."}));
    }
  }
  if (active >= kRunsAtOnce) {
    return std::unexpected(conflict({"已有 3 个运行在进行，请等其中一个结束。", "Three runs are going already; wait until one ends."}));
  }
  // A finished run of this session still being reported is joined before its slot is reused.
  if (auto old = slots_.find(id); old != slots_.end()) {
    reported.push_back(old->second.run);
    slots_.erase(old);
  }
  // The slot's run stays null until launch stores it after the tool has started.
  slots_[id] = Slot{folder, nullptr};
  return {};
}

// Called by launch on each failure after reserve, freeing the slot for another try.
void AgentService::release(const std::string& id) {
  std::lock_guard lock(slots_mutex_);
  slots_.erase(id);
}

// Null both when the session has no slot and while its slot is reserved but its tool has not
// started.
std::shared_ptr<AgentRun> AgentService::active_run(const std::string& id) {
  std::lock_guard lock(slots_mutex_);
  const auto slot = slots_.find(id);
  return slot == slots_.end() ? nullptr : slot->second.run;
}

// Returns only after the run's result has been reported, so the session's status is already
// updated when the caller reads it again; with no run it does nothing.
void AgentService::stop_run(const std::string& id, StopReason reason) {
  auto run = active_run(id);
  if (!run) return;
  run->request_stop(reason);
  run->wait_reported();
}

// Creates the session's folders level by level and checks only the last, so a failure at any level
// shows up as a missing runs folder.
std::expected<std::filesystem::path, std::string> AgentService::runs_folder(const std::string& id) const {
  const auto session_folder = context_.home / "agents" / id;
  make_private_folder(context_.home / "agents");
  make_private_folder(session_folder);
  make_private_folder(session_folder / "runs");
  std::error_code ec;
  if (!std::filesystem::is_directory(session_folder / "runs", ec)) return std::unexpected("cannot make the runs folder");
  return session_folder / "runs";
}

// Lists only .log files; an unreadable folder gives an empty listing, and removal errors are
// ignored.
void AgentService::keep_newest_runs(const std::filesystem::path& folder) const {
  std::vector<std::filesystem::path> logs;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".log") logs.push_back(entry.path());
  }
  if (logs.size() <= kKeptRuns) return;
  // Run ids are time-ordered, so the names sort oldest first.
  std::sort(logs.begin(), logs.end());
  // i + kKeptRuns < size keeps exactly the last 20 after sorting; for 23 logs i runs from 0 to 2.
  for (std::size_t i = 0; i + kKeptRuns < logs.size(); ++i) {
    std::filesystem::remove(logs[i], ec);
    std::filesystem::remove(std::filesystem::path(logs[i]).replace_extension(".reply"), ec);
  }
}

// Starts a tool run for a session whose status must still be `from_status`. The steps go in order:
// find the program, reserve a slot, make the runs folder, switch the session to running with
// `entries` and the prompt logged in one transaction, then start the tool and record its pid. Each
// failure after reserve releases the slot.
std::expected<void, ApiError> AgentService::launch(const nlohmann::json& session, const std::string& instruction,
                                                   const std::string& from_status,
                                                   const std::vector<nlohmann::json>& entries,
                                                   std::string_view language) {
  const std::string id = session["id"];
  const std::filesystem::path folder = session["workspace_path"].get<std::string>();
  // prompt and approve both run check_runnable, which refuses unknown providers, before they call
  // launch.
  const Provider& provider = *find_provider(session["provider"]);
  const auto program = find_program(provider.program, context_.environment);
  if (!program) return std::unexpected(conflict({"未找到 " + provider.program + " 命令行。", "The " + provider.program + " command line was not found."}));
  if (auto reserved = reserve(id, folder); !reserved) return std::unexpected(reserved.error());
  auto runs = runs_folder(id);
  if (!runs) {
    release(id);
    return std::unexpected(internal_error(runs.error()));
  }
  // The run id names both files of a run, the .log and the .reply beside it.
  const std::string run_id = context_.ids.next();
  const auto stored_tool_session = session.value("tool_session_id", nlohmann::json());
  RunRequest request{.instruction = instruction, .reply_file = *runs / (run_id + ".reply")};
  // A stored tool session id makes the tool resume that session; otherwise only the
  // codebuddy_print invocation gets a fresh UUID up front, and a Codex thread id arrives later
  // with the result.
  if (stored_tool_session.is_string()) {
    request.tool_session_id = stored_tool_session.get<std::string>();
    request.resume = true;
  } else if (provider.invocation == Invocation::codebuddy_print) {
    request.tool_session_id = make_uuid();
  }

  {
    Transaction transaction(context_.db);
    if (!transaction.begun()) {
      release(id);
      return std::unexpected(internal_error(transaction.begun().error()));
    }
    // The condition on from_status makes this fail when the session changed since it was read, and
    // any failure in this block ends as the same conflict.
    auto changed = context_.db.execute(
        "UPDATE agent_sessions SET status = 'running', pending_approval = NULL, tool_session_id = ?, updated_at = ? "
        "WHERE id = ? AND status = ?",
        {request.tool_session_id ? nlohmann::json(*request.tool_session_id) : nlohmann::json(nullptr), now_iso(), id, from_status});
    bool ok = changed && *changed == 1;
    for (const auto& entry : entries) ok = ok && log_.add(id, entry["event_type"], entry["summary"], entry["detail"]).has_value();
    ok = ok && log_.add(id, "prompt", instruction, {{"prompt", instruction}}).has_value();
    if (!ok || !transaction.commit()) {
      release(id);
      return std::unexpected(conflict({"会话状态已变化，请刷新后重试。", "The session changed meanwhile; reload and try again."}));
    }
  }

  // Announced before the tool starts, so that its end is always announced after.
  announce(id, "running");
  // Only the codex_exec invocation gets the reply file, so only it reads its reply from there
  // instead of standard output.
  RunSetup setup{.child = {.program = *program,
                           .arguments = run_arguments(provider, request),
                           .environment = tool_environment(*program, context_.environment),
                           .working_folder = folder},
                 .log_file = *runs / (run_id + ".log"),
                 .reply_file = provider.invocation == Invocation::codex_exec ? std::optional(request.reply_file) : std::nullopt,
                 .time_limit = time_limit_,
                 .silence_limit = silence_limit_};
  // Both callbacks run on the run's reader thread: output is announced as agent.output, and the
  // end goes to finish_run with the request's language.
  auto run = AgentRun::start(
      std::move(setup), [this, id] { context_.publish("agent.output", {{"id", id}, {"status", "running"}}); },
      [this, id, language = std::string(language)](const RunResult& result) { finish_run(id, result, language); });
  // A tool that cannot start leaves the session failed with an error entry, and the request itself
  // still succeeds, so the caller sees the failed session.
  if (!run) {
    release(id);
    const Localized failed{"无法启动工具：" + run.error(), "The tool could not be started: " + run.error()};
    (void)set_status(id, "running", "failed", {{"event_type", "error"}, {"summary", failed.pick(language)}});
    announce(id, "failed");
    return {};
  }
  {
    std::lock_guard lock(slots_mutex_);
    slots_[id].run = *run;
  }
  // The pid and its start ticks let end_left_run in a later engine confirm the group; the status
  // condition keeps a run that has already finished from getting its pid written back.
  const auto ticks = process_start_ticks((*run)->pid());
  (void)context_.db.execute("UPDATE agent_sessions SET run_pid = ?, run_pid_start = ? WHERE id = ? AND status = 'running'",
                            {static_cast<std::int64_t>((*run)->pid()), ticks ? nlohmann::json(*ticks) : nlohmann::json(nullptr), id});
  // Pruning after the new log exists counts it among the newest 20.
  keep_newest_runs(*runs);
  return {};
}

// Runs on the reader thread once per run. A deleted session is left alone, since remove deletes
// its record.
void AgentService::finish_run(const std::string& id, const RunResult& result, const std::string& language) {
  if (result.stop_reason == StopReason::deleted) return;
  const Ending ending = ending_of(result, time_limit_, silence_limit_, language);
  {
    Transaction transaction(context_.db);
    if (!transaction.begun()) return;
    // A Codex thread id is stored only when the session has none, so a resumed session keeps its
    // first one.
    if (result.codex_thread) {
      (void)context_.db.execute("UPDATE agent_sessions SET tool_session_id = ? WHERE id = ? AND tool_session_id IS NULL",
                                {*result.codex_thread, id});
    }
    auto changed = context_.db.execute(
        "UPDATE agent_sessions SET status = ?, run_pid = NULL, run_pid_start = NULL, updated_at = ? "
        "WHERE id = ? AND status = 'running'",
        {ending.status, now_iso(), id});
    // No row changed means the session left running meanwhile; then nothing is logged, announced
    // or notified.
    if (!changed || *changed == 0) return;
    (void)log_.add(id, ending.entry["event_type"], ending.entry["summary"], ending.entry.value("detail", nlohmann::json::object()));
    if (auto committed = transaction.commit(); !committed) {
      log_line("recording the end of an agent run: " + committed.error());
      return;
    }
  }
  announce(id, ending.status);
  // A user stop gets no notification; done and failed runs notify with the session title.
  if (ending.status == "idle") return;
  auto record = context_.sessions.get(id);
  const std::string title = record && *record ? (**record).value("title", "") : "";
  notify(title, ending.status == "done" ? Localized{"运行完成", "Run finished"}.pick(language)
                                        : Localized{"运行失败", "Run failed"}.pick(language));
}

}  // namespace quorvell::engine::agents
