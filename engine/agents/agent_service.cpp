/*
 * Serves the agent sessions: creating them, taking instructions, holding risky ones for approval,
 * deciding them, stopping, deleting and listing their logs. A session moves between idle,
 * waiting_approval, running, done and failed; status moves are UPDATEs conditioned on the status
 * just read, written in one transaction with their log entry and then announced through
 * context_.publish so clients can refresh. Instructions flagged by risk_flags or marked
 * require_approval go to hold, the rest pass check_runnable and go to launch, whose run ends in
 * finish_run. The run limits are read from the environment once, at construction.
 */
#include "agents/agent_service.hpp"

#include <charconv>

#include "agents/program_finder.hpp"
#include "agents/risk_rules.hpp"
#include "api/collection.hpp"
#include "core/clock.hpp"
#include "core/utf8.hpp"
#include "sections/bark.hpp"
#include "sections/settings.hpp"

namespace quorvell::engine::agents {

namespace {

// Longest accepted instruction, used as the prompt field's max_length; kFeedbackLength does the
// same for approval feedback.
constexpr std::size_t kInstructionLength = 32000;
constexpr std::size_t kFeedbackLength = 4000;
// logs returns at most this many newest entries, plus the live line.
constexpr std::size_t kShownLogEntries = 500;
constexpr std::chrono::seconds kBarkTimeLimit{5};

// Reads a limit in seconds from the environment. Only a whole positive number counts: "90" gives
// 90 s, while "90s", "1.5", "0", "-5" or an unset name give `fallback`.
std::chrono::seconds limit_from(const EnvironmentLookup& environment, const std::string& name,
                                std::chrono::seconds fallback) {
  const auto text = environment(name);
  if (!text) return fallback;
  long long seconds = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), seconds);
  if (ec != std::errc() || end != text->data() + text->size() || seconds <= 0) return fallback;
  return std::chrono::seconds(seconds);
}

// Checks `body` against `fields` and refuses NUL characters in any text, naming the field.
std::expected<nlohmann::json, ApiError> checked_body(const std::vector<Field>& fields, const nlohmann::json& body) {
  // The fields are validated first, and the NUL check then covers every string value that
  // validation returns.
  auto values = validate_new_record(fields, body);
  if (!values) return std::unexpected(values.error());
  for (const auto& [name, value] : values->items()) {
    if (value.is_string() && value.get_ref<const std::string&>().find('\0') != std::string::npos) {
      return std::unexpected(bad_request({"字段 " + name + " 不能包含 NUL 字符。", "Field " + name + " must not contain NUL characters."}));
    }
  }
  return values;
}

const std::vector<Field>& session_fields() {
  // Built once on first use; the provider choices are the ids that providers() gives at that time.
  static const std::vector<Field> fields = [] {
    std::vector<std::string> ids;
    for (const auto& provider : providers()) ids.push_back(provider.id);
    return std::vector<Field>{
        {.name = "provider", .required = true, .nullable = false, .choices = ids},
        {.name = "title", .required = true, .nullable = false, .max_length = 200, .trim = true},
        {.name = "workspace_path", .required = true, .nullable = false, .max_length = 4096, .trim = true},
    };
  }();
  return fields;
}

const std::vector<Field>& prompt_fields() {
  static const std::vector<Field> fields = {
      {.name = "prompt", .required = true, .nullable = false, .max_length = kInstructionLength, .trim = true},
      {.name = "require_approval", .type = FieldType::boolean, .nullable = false, .default_value = false},
  };
  return fields;
}

// feedback may be absent and then defaults to an empty string.
const std::vector<Field>& decision_fields() {
  static const std::vector<Field> fields = {
      {.name = "decision", .required = true, .nullable = false, .choices = {"allow", "deny"}},
      {.name = "feedback", .default_value = "", .max_length = kFeedbackLength, .trim = true},
  };
  return fields;
}

// Joins names with ", ", so {"a", "b"} gives "a, b" and an empty list gives "".
std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Gives "" when the field is missing or not a string, so status checks compare against "" instead
// of throwing.
std::string text_of(const nlohmann::json& session, const char* name) {
  const auto found = session.find(name);
  return found != session.end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

// The two limits fall back to 30 and 10 minutes; git_ is handed the no-hooks folder that start
// creates.
AgentService::AgentService(AgentServiceContext context)
    : context_(std::move(context)),
      log_(context_.db, context_.ids),
      git_(context_.environment, context_.home / "agents" / "no-hooks"),
      time_limit_(limit_from(context_.environment, "QUORVELL_AGENT_TIME_LIMIT", std::chrono::minutes(30))),
      silence_limit_(limit_from(context_.environment, "QUORVELL_AGENT_SILENCE_LIMIT", std::chrono::minutes(10))) {}

// Stops and waits for every run held in a slot before the members go, since the runs' finish
// callbacks call back into this service.
AgentService::~AgentService() { shutdown(); }

// The workspace bounds are the engine home and the user's HOME, empty when HOME is unset.
WorkspaceBounds AgentService::bounds() const {
  return {context_.home, context_.environment("HOME").value_or("")};
}

// Publishes "agent." followed by `verb`, with the session id and status.
void AgentService::announce(const std::string& id, const std::string& status, const std::string& verb) {
  context_.publish("agent." + verb, {{"id", id}, {"status", status}});
}

// A read error becomes an internal error and a missing session a not-found error.
std::expected<nlohmann::json, ApiError> AgentService::session(const std::string& id) {
  auto found = context_.sessions.get(id);
  if (!found) return std::unexpected(internal_error(found.error()));
  if (!*found) return std::unexpected(not_found(context_.sessions.collection().not_found));
  return **found;
}

nlohmann::json AgentService::providers(std::string_view language) {
  return provider_statuses(probes_, context_.environment, language);
}

std::expected<nlohmann::json, ApiError> AgentService::new_session(const nlohmann::json& body,
                                                                  std::string_view language) {
  // New sessions start idle, with the workspace stored as the path checked_workspace returns.
  auto values = checked_body(session_fields(), body);
  if (!values) return std::unexpected(values.error());
  auto folder = checked_workspace((*values)["workspace_path"], bounds());
  if (!folder) return std::unexpected(bad_request(folder.error()));
  auto record = context_.sessions.insert(
      {{"provider", (*values)["provider"]}, {"title", (*values)["title"]}, {"status", "idle"}, {"workspace_path", folder->string()}});
  if (!record) return std::unexpected(internal_error(record.error()));
  const std::string id = (*record)["id"];
  // The warning goes into the session's log; the session is created either way.
  if (!git_.inside_work_tree(*folder)) {
    const Localized warning{"该文件夹不在 Git 仓库中：工具的改动无法审阅或撤销。",
                            "This folder is not in a Git repository: the tool's changes cannot be reviewed or undone."};
    if (auto added = log_.add(id, "warning", warning.pick(language)); !added) {
      return std::unexpected(internal_error(added.error()));
    }
  }
  announce(id, "idle", "created");
  return *record;
}

// Answers with 201 and the new record.
ApiResult AgentService::create(const nlohmann::json& body, std::string_view language) {
  auto record = new_session(body, language);
  if (!record) return std::unexpected(record.error());
  return Reply{201, *record};
}

// The instruction is checked before the session exists, so a bad instruction creates nothing. The
// session is always held: kManualReview is put first, ahead of any flags risk_flags finds.
ApiResult AgentService::create_held_session(const std::string& provider, const std::string& title,
                                            const std::string& workspace_path, const std::string& instruction,
                                            std::string_view language) {
  auto checked = checked_body(prompt_fields(), {{"prompt", instruction}});
  if (!checked) return std::unexpected(checked.error());
  auto record = new_session({{"provider", provider}, {"title", title}, {"workspace_path", workspace_path}}, language);
  if (!record) return std::unexpected(record.error());
  auto flags = risk_flags((*checked)["prompt"]);
  flags.insert(flags.begin(), kManualReview);
  return hold(*record, (*checked)["prompt"], flags);
}

// Moves session `id` from `from` to `to`, clearing any pending approval, and logs `entry` unless
// it is null. Returns false when the session is no longer at `from` or any step fails; nothing is
// announced here.
bool AgentService::set_status(const std::string& id, const std::string& from, const std::string& to,
                              const nlohmann::json& entry) {
  Transaction transaction(context_.db);
  if (!transaction.begun()) return false;
  auto changed = context_.db.execute(
      "UPDATE agent_sessions SET status = ?, pending_approval = NULL, updated_at = ? WHERE id = ? AND status = ?",
      {to, now_iso(), id, from});
  if (!changed || *changed == 0) return false;
  if (!entry.is_null() && !log_.add(id, entry["event_type"], entry["summary"], entry.value("detail", nlohmann::json::object()))) {
    return false;
  }
  return transaction.commit().has_value();
}

// Publishes a notification event and, when the settings hold a Bark URL, also sends it there
// within 5 s; the Bark result is ignored.
void AgentService::notify(const std::string& title, const std::string& body) {
  context_.publish("notification.dispatch", {{"title", title}, {"body", body}});
  auto settings = load_settings(context_.db);
  if (settings && !settings->value("bark_url", "").empty()) {
    (void)send_bark(settings->value("bark_url", ""), {title, body, "normal"}, kBarkTimeLimit);
  }
}

// Falls back to "zh-CN" when the settings cannot be loaded or have no ui_locale; end_left_run uses
// it because no request language exists there.
std::string AgentService::stored_language() {
  auto settings = load_settings(context_.db);
  return settings ? settings->value("ui_locale", "zh-CN") : "zh-CN";
}

// Parks `instruction` with its flags as pending_approval, stored as JSON text, moving the session
// to waiting_approval from the status it was read with. A zero-row update means the session
// changed meanwhile and answers with a conflict. After commit it announces, publishes
// agent.approval_requested and notifies with the flags, then returns the session as now stored.
ApiResult AgentService::hold(const nlohmann::json& session, const std::string& instruction,
                             std::vector<std::string> flags) {
  const std::string id = session["id"];
  const nlohmann::json pending = {{"prompt", instruction}, {"risk_flags", flags}};
  {
    Transaction transaction(context_.db);
    if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
    auto changed = context_.db.execute(
        "UPDATE agent_sessions SET status = 'waiting_approval', pending_approval = ?, updated_at = ? "
        "WHERE id = ? AND status = ?",
        {pending.dump(), now_iso(), id, session["status"]});
    if (!changed) return std::unexpected(internal_error(changed.error()));
    if (*changed == 0) return std::unexpected(conflict({"会话状态已变化，请刷新后重试。", "The session changed meanwhile; reload and try again."}));
    auto added = log_.add(id, "approval_requested", joined(flags), {{"risk_flags", flags}, {"prompt", instruction}});
    if (!added) return std::unexpected(internal_error(added.error()));
    if (auto committed = transaction.commit(); !committed) return std::unexpected(internal_error(committed.error()));
  }
  announce(id, "waiting_approval");
  context_.publish("agent.approval_requested", {{"id", id}, {"status", "waiting_approval"}});
  notify(text_of(session, "title"), joined(flags));
  auto held = this->session(id);
  if (!held) return std::unexpected(held.error());
  return Reply{200, *held};
}

// Refuses, as conflicts, an unknown provider, a missing command line or a workspace that no longer
// passes recheck_workspace. Only the missing command line can be logged, and only when
// `record_missing_tool` is set.
std::expected<void, ApiError> AgentService::check_runnable(const nlohmann::json& session, std::string_view language,
                                                           bool record_missing_tool) {
  const Provider* provider = find_provider(text_of(session, "provider"));
  if (provider == nullptr) return std::unexpected(conflict({"未知的 Agent。", "Unknown agent."}));
  if (!find_program(provider->program, context_.environment)) {
    const Localized missing{"未找到 " + provider->program + " 命令行，请先安装并接入 " + provider->display_name + "。",
                            "The " + provider->program + " command line was not found; set up " + provider->display_name + " first."};
    if (record_missing_tool) (void)log_.add(session["id"], "error", missing.pick(language));
    return std::unexpected(conflict(missing));
  }
  if (auto folder = recheck_workspace(text_of(session, "workspace_path"), bounds()); !folder) {
    return std::unexpected(conflict(folder.error()));
  }
  return {};
}

// Sends an instruction to a session that is neither running nor waiting for approval; idle, done
// and failed sessions all accept one, and that status becomes launch's `from_status`.
ApiResult AgentService::prompt(const std::string& id, const nlohmann::json& body, std::string_view language) {
  auto values = checked_body(prompt_fields(), body);
  if (!values) return std::unexpected(values.error());
  auto current = session(id);
  if (!current) return std::unexpected(current.error());
  const std::string status = text_of(*current, "status");
  if (status == "running" || status == "waiting_approval") {
    return std::unexpected(conflict({"该会话正在运行或等待审批，请稍后再下发指令。",
                                     "This session is running or waiting for approval; send the next instruction later."}));
  }
  const std::string instruction = (*values)["prompt"];
  auto flags = risk_flags(instruction);
  // require_approval adds kManualReview only when no risk flag was found; with flags the
  // instruction is held anyway.
  if (flags.empty() && (*values)["require_approval"].get<bool>()) flags.emplace_back(kManualReview);
  if (!flags.empty()) return hold(*current, instruction, flags);
  if (auto runnable = check_runnable(*current, language, true); !runnable) {
    // A 409 is announced with the unchanged status so clients reload and see the error
    // check_runnable may have logged.
    if (runnable.error().status == 409) announce(id, status);
    return std::unexpected(runnable.error());
  }
  if (auto launched = launch(*current, instruction, status, {}, language); !launched) {
    return std::unexpected(launched.error());
  }
  auto answer = session(id);
  if (!answer) return std::unexpected(answer.error());
  return Reply{200, *answer};
}

// Decides the held instruction. Deny moves the session back to idle with an approval entry; allow
// rechecks the session without logging and launches from waiting_approval, logging the approval in
// the same transaction as the switch to running.
ApiResult AgentService::approve(const std::string& id, const nlohmann::json& body, std::string_view language) {
  auto values = checked_body(decision_fields(), body);
  if (!values) return std::unexpected(values.error());
  auto current = session(id);
  if (!current) return std::unexpected(current.error());
  const auto pending = current->value("pending_approval", nlohmann::json());
  if (text_of(*current, "status") != "waiting_approval" || !pending.is_object()) {
    return std::unexpected(conflict({"没有等待审批的指令。", "No instruction is waiting for approval."}));
  }
  const std::string feedback = (*values)["feedback"].is_string() ? (*values)["feedback"].get<std::string>() : "";
  const std::string instruction = pending.value("prompt", "");
  const auto flags = pending.value("risk_flags", nlohmann::json::array());
  if ((*values)["decision"] == "deny") {
    const Localized denied{"已拒绝：", "Denied: "};
    const nlohmann::json entry = {{"event_type", "approval"},
                                  {"summary", denied.pick(language) + joined(flags.get<std::vector<std::string>>())},
                                  {"detail", {{"decision", "deny"}, {"feedback", feedback}, {"risk_flags", flags}, {"prompt", instruction}}}};
    // False here means the session left waiting_approval meanwhile, for example through a
    // concurrent stop or decision.
    if (!set_status(id, "waiting_approval", "idle", entry)) {
      return std::unexpected(conflict({"没有等待审批的指令。", "No instruction is waiting for approval."}));
    }
    announce(id, "idle");
  } else {
    if (auto runnable = check_runnable(*current, language, false); !runnable) return std::unexpected(runnable.error());
    const Localized allowed{"已批准：", "Allowed: "};
    const std::vector<nlohmann::json> entries = {
        {{"event_type", "approval"},
         {"summary", allowed.pick(language) + joined(flags.get<std::vector<std::string>>())},
         {"detail", {{"decision", "allow"}, {"feedback", feedback}, {"risk_flags", flags}}}}};
    // Feedback follows the instruction after a blank line: "fix the tests" with feedback "skip
    // docs" sends "fix the tests\n\nskip docs".
    const std::string sent = feedback.empty() ? instruction : instruction + "\n\n" + feedback;
    if (auto launched = launch(*current, sent, "waiting_approval", entries, language); !launched) {
      return std::unexpected(launched.error());
    }
  }
  auto answer = session(id);
  if (!answer) return std::unexpected(answer.error());
  return Reply{200, *answer};
}

// Stopping a held instruction discards it and returns the session to idle; stopping a running
// session waits until its run has been reported. Other statuses are left as they are.
ApiResult AgentService::stop(const std::string& id, std::string_view language) {
  auto current = session(id);
  if (!current) return std::unexpected(current.error());
  const std::string status = text_of(*current, "status");
  if (status == "waiting_approval") {
    const Localized discarded{"已停止：待审批的指令已丢弃", "Stopped: the held instruction was discarded"};
    if (set_status(id, "waiting_approval", "idle", {{"event_type", "stopped"}, {"summary", discarded.pick(language)}})) {
      announce(id, "idle");
    }
  } else if (status == "running") {
    stop_run(id, StopReason::user);
  }
  auto answer = session(id);
  if (!answer) return std::unexpected(answer.error());
  // Still running after the stop, for example while the slot has no run yet because the tool is
  // starting, answers with 500 so the caller tries again.
  if (text_of(*answer, "status") == "running") {
    return std::unexpected(ApiError{500, {"无法停止该运行，请稍后重试。", "The run could not be stopped; please try again."}});
  }
  return Reply{200, *answer};
}

ApiResult AgentService::remove(const std::string& id) {
  auto current = session(id);
  if (!current) return std::unexpected(current.error());
  // The deleted reason makes finish_run skip its writes, since the record is removed right after;
  // when a run is going, stop_run waits, so it has ended before the record and folder go.
  stop_run(id, StopReason::deleted);
  auto removed = context_.sessions.remove(id);
  if (!removed) return std::unexpected(internal_error(removed.error()));
  std::error_code ec;
  // Removes the session's run logs and reply files; errors are ignored.
  std::filesystem::remove_all(context_.home / "agents" / id, ec);
  announce(id, "deleted", "deleted");
  return Reply{204, nullptr};
}

// Lists the newest entries; while a run is going, a synthetic live-output entry with its last
// output line, cut to 200 by utf8_prefix and dated now, comes first.
ApiResult AgentService::logs(const std::string& id) {
  auto current = session(id);
  if (!current) return std::unexpected(current.error());
  auto entries = log_.newest(id, kShownLogEntries);
  if (!entries) return std::unexpected(internal_error(entries.error()));
  nlohmann::json answer = nlohmann::json::array();
  if (auto run = active_run(id); run && !run->ended()) {
    answer.push_back({{"id", "live-output"},
                      {"session_id", id},
                      {"event_type", "output"},
                      {"summary", utf8_prefix(run->last_line(), 200)},
                      {"detail", nlohmann::json::object()},
                      {"created_at", now_iso()}});
  }
  for (auto& entry : *entries) answer.push_back(std::move(entry));
  return Reply{200, answer};
}

}  // namespace quorvell::engine::agents
