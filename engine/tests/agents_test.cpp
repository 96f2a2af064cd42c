// The coding-agents section over loopback: fake tools (POSIX shell scripts named agy, codex,
// codebuddy and opencode) first on the engine's PATH, real Git repositories made by the tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <thread>

#include "core/child_process.hpp"
#include "daemon_process.hpp"
#include "event_socket.hpp"
#include "process_group.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

namespace fs = std::filesystem;
using boost::beast::http::verb;
using namespace std::chrono_literals;

// Sent with every call() so answers come in English; a request without it, as in the providers
// test, gets localized text instead.
const std::map<std::string, std::string> kEnglish = {{"Accept-Language", "en-US"}};
// The fake tools a full test installs, all links to one script.
const std::vector<std::string> kAllTools = {"agy", "codex", "codebuddy", "opencode"};

// Test folders: the fake tools, the user's home, workspaces and a notes vault.
class AgentsTest : public ::testing::Test {
 protected:
  // Only the folders are made here; each test installs its fakes before calling start.
  void SetUp() override {
    tools_ = dir_.path() / "tools";
    home_ = dir_.path() / "user";
    fs::create_directories(tools_);
    fs::create_directories(home_);
  }

  // Puts the named fakes in the tools folder (links to one copy of the script).
  void install(const std::vector<std::string>& names) {
    // The script is copied once and each name is a relative link to it inside tools_;
    // create_symlink throws if the name already exists, so a name can be installed only once per
    // test.
    if (!fs::exists(tools_ / "fake-agent")) fs::copy_file(fs::path(QUORVELL_FAKE_AGENTS) / "fake-agent", tools_ / "fake-agent");
    for (const auto& name : names) fs::create_symlink("fake-agent", tools_ / name);
  }

  // Tools come first on PATH, ahead of /usr/bin and /bin, and HOME is the test home where the
  // fakes leave their records; the 60 s limits keep short tests clear of the run limits, and an
  // entry in extra replaces the one of the same name, e.g. a time limit of "3" replaces "60".
  EngineEnvironment environment(EngineEnvironment extra = {}) const {
    EngineEnvironment variables = {{"PATH", tools_.string() + ":/usr/bin:/bin"},
                                   {"HOME", home_.string()},
                                   {"QUORVELL_AGENT_TIME_LIMIT", "60"},
                                   {"QUORVELL_AGENT_SILENCE_LIMIT", "60"}};
    for (auto& [name, value] : extra) variables[name] = value;
    return variables;
  }

  void start(EngineEnvironment extra = {}, fs::path engine_home = {}) {
    // The old engine is destroyed before the new one is made, so two engines from this fixture
    // never share an engine home at once; the restart tests rely on this.
    engine_.reset();
    engine_ = std::make_unique<RunningEngine>(fs::path(), environment(std::move(extra)), std::move(engine_home));
  }

  HttpResult call(verb method, const std::string& target, const nlohmann::json& body = nullptr) const {
    // A null body is sent as an empty string, anything else as its JSON text, always under the
    // agents prefix.
    return engine_->call(method, "/api/v1/agents" + target, body.is_null() ? "" : body.dump(), kEnglish);
  }

  fs::path folder(const std::string& name) const {
    // Folders live under work/ and create_directories accepts an existing one, so asking twice for
    // a name gives the same path.
    const auto made = dir_.path() / "work" / name;
    fs::create_directories(made);
    return made;
  }

  // Runs git in `where` with the test user's home; its standard output.
  std::string git(const fs::path& where, std::vector<std::string> arguments) const {
    // The last two arguments are a 10 s limit and a 1 MiB (1 << 20) cap on captured output; a
    // failure records a test failure without stopping the test and yields an empty string.
    auto run = run_captured({.program = "/usr/bin/git",
                             .arguments = std::move(arguments),
                             .environment = child_environment({{"HOME", home_.string()}}),
                             .working_folder = where},
                            10s, 1 << 20);
    EXPECT_TRUE(run && run->succeeded()) << (run ? run->standard_error : run.error());
    return run ? run->standard_output : "";
  }

  // A repository on branch main; with `committed`, one commit of README.md and an identity.
  fs::path repository(const std::string& name, bool committed = true) const {
    const auto repo = folder(name);
    // "-b main" fixes the branch name whatever git's default is; a repository made without the
    // commit also has no identity, which the unborn-folder test needs to see a commit refused.
    git(repo, {"init", "-q", "-b", "main"});
    if (!committed) return repo;
    // The identity goes into the repository's own config, since the test HOME holds no global one.
    git(repo, {"config", "user.name", "Test User"});
    git(repo, {"config", "user.email", "test@example.com"});
    std::ofstream(repo / "README.md") << "hello\n";
    git(repo, {"add", "README.md"});
    git(repo, {"commit", "-q", "-m", "first"});
    return repo;
  }

  std::string create(const std::string& provider, const fs::path& workspace, const std::string& title = "Task") const {
    auto created = call(verb::post, "/sessions", {{"provider", provider}, {"title", title}, {"workspace_path", workspace.string()}});
    EXPECT_EQ(created.status, 201u) << created.body;
    // An empty id stands for a creation already reported as failed by the EXPECT above.
    return created.status == 201 ? created.json()["id"].get<std::string>() : "";
  }

  nlohmann::json session(const std::string& id) const {
    // Reads the whole list each time and returns null when no record has the id, as after a
    // delete.
    for (const auto& record : call(verb::get, "/sessions").json()) {
      if (record["id"] == id) return record;
    }
    return nullptr;
  }

  // Polls until the session has `status`; the session then (null after 30 s).
  nlohmann::json wait_for(const std::string& id, const std::string& status) const {
    // 1500 attempts 20 ms apart give the 30 s limit; the final lookup only adds the last record to
    // the failure message.
    for (int attempt = 0; attempt < 1500; ++attempt) {
      auto record = session(id);
      if (record.is_object() && record["status"] == status) return record;
      std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << "session never became " << status << ": " << session(id);
    return nullptr;
  }

  HttpResult send(const std::string& id, const std::string& instruction, bool require_approval = false) const {
    // With require_approval true the engine holds even a harmless instruction, flagged as
    // manual_review.
    return call(verb::post, "/sessions/" + id + "/prompt", {{"prompt", instruction}, {"require_approval", require_approval}});
  }

  // Entries come newest first: the tests read [0] as the latest event, e.g. the reply ahead of the
  // prompt that caused it.
  nlohmann::json logs(const std::string& id) const { return call(verb::get, "/sessions/" + id + "/logs").json(); }

  // The arguments the named fake got in its last call.
  std::vector<std::string> recorded(const std::string& tool, const std::string& prefix = "arg=") const {
    // The fake writes one line per item into <tool>-record under HOME, each starting with arg=,
    // pwd= or env=; only items with the asked prefix are collected, in their order.
    std::vector<std::string> values;
    std::ifstream in(home_ / (tool + "-record"));
    std::string line;
    std::string value;
    bool in_value = false;
    // An argument may hold line ends: lines up to the next known prefix belong to it.
    while (std::getline(in, line)) {
      const bool starts = line.starts_with("arg=") || line.starts_with("pwd=") || line.starts_with("env=");
      // Example: "arg=a", "b", "env=X" gives the argument "a\nb"; the env= line closes the open
      // value here, before it is checked against the prefix.
      if (starts && in_value) {
        values.push_back(value);
        in_value = false;
      }
      if (line.starts_with(prefix)) {
        value = line.substr(prefix.size());
        in_value = true;
      } else if (!starts && in_value) {
        value += "\n" + line;
      }
    }
    // The last value has no following prefix line to close it, so it is flushed after the loop.
    if (in_value) values.push_back(value);
    return values;
  }

  // Members are destroyed in reverse order, so engine_ stops before dir_ removes the folders it
  // was using.
  TempDir dir_;
  fs::path tools_;
  fs::path home_;
  std::unique_ptr<RunningEngine> engine_;
};

bool group_alive(const nlohmann::json& pid) {
  // A null run_pid, as after a run ends, counts as no live group.
  return pid.is_number_integer() && group_has_live_process(pid.get<pid_t>());
}

TEST_F(AgentsTest, ProvidersShowWhatIsInstalledInTheirOrder) {
  // Only codex and opencode are fakes; antigravity is a plain script under the editor's name
  // rather than agy, and codebuddy is absent, so the first and third entries are unavailable.
  install({"codex", "opencode"});
  std::ofstream(tools_ / "antigravity") << "#!/bin/sh\necho editor\n";
  fs::permissions(tools_ / "antigravity", fs::perms::owner_all);
  start();
  auto answer = call(verb::get, "/providers");
  ASSERT_EQ(answer.status, 200u) << answer.body;
  const auto list = answer.json();
  ASSERT_EQ(list.size(), 4u);
  std::vector<std::string> order;
  for (const auto& provider : list) order.push_back(provider["provider"]);
  EXPECT_EQ(order, (std::vector<std::string>{"antigravity", "codex", "codebuddy", "opencode"}));

  EXPECT_FALSE(list[0]["available"]) << "the editor's launcher alone does not count";
  EXPECT_EQ(list[0]["missing_items"][0], "agy command line");
  EXPECT_TRUE(list[0]["binary_path"].is_null());
  EXPECT_TRUE(list[1]["available"]);
  EXPECT_EQ(list[1]["version"], "codex 1.2.3 (fake)");
  EXPECT_EQ(list[1]["binary_path"], (tools_ / "codex").string());
  EXPECT_EQ(list[1]["install_command"], "npm install -g @openai/codex");
  EXPECT_EQ(list[1]["prerequisites"][0]["name"], "Git");
  EXPECT_EQ(list[1]["prerequisites"][1]["name"], "Node.js 18+");
  EXPECT_EQ(list[0]["prerequisites"].size(), 1u) << "Antigravity is not installed through npm";
  EXPECT_EQ(list[1]["setup_steps"][0], "Install Node.js 18 or newer.");
  EXPECT_FALSE(list[2]["available"]);

  // Without the English header the same entry comes back localized, so the text is chosen per
  // request.
  auto chinese = engine_->call(verb::get, "/api/v1/agents/providers").json();
  EXPECT_EQ(chinese[0]["missing_items"][0], "agy 命令行");

  // An upgraded program is asked again; a broken one is found but not available.
  fs::remove(tools_ / "codex");
  // The replacement answers a different version, so a match shows the version is asked again
  // rather than kept from the first listing; codebuddy now exists but exits 4 on --version, so it
  // is found yet reported unavailable.
  std::ofstream(tools_ / "codex") << "#!/bin/sh\n[ \"$1\" = --version ] && echo 'codex 2.0.0' && exit 0\nexit 1\n";
  fs::permissions(tools_ / "codex", fs::perms::owner_all);
  std::ofstream(tools_ / "codebuddy") << "#!/bin/sh\nexit 4\n";
  fs::permissions(tools_ / "codebuddy", fs::perms::owner_all);
  const auto again = call(verb::get, "/providers").json();
  EXPECT_EQ(again[1]["version"], "codex 2.0.0");
  EXPECT_FALSE(again[2]["available"]);
  EXPECT_EQ(again[2]["missing_items"][0], "codebuddy --version did not answer");
}

TEST_F(AgentsTest, RefusesBadSessionsNamingTheFieldAndStoresNothing) {
  install(kAllTools);
  start();
  const auto repo = repository("repo", false);
  // Fixtures for the path cases: a plain file, a link leading into the engine's home, and a folder
  // that may be given to another owner.
  std::ofstream(dir_.path() / "work" / "file.txt") << "x";
  fs::create_directory_symlink(engine_->engine_home(), folder("links") / "into-home");
  const auto others = folder("others");
  // chown to 65534 works only with the right to give files away; without it the "owns" case is
  // left out.
  const bool can_give_away = ::chown(others.c_str(), 65534, 65534) == 0;
  // Each case starts from a valid body and overrides one field, so a refusal can only come from
  // that field.
  auto body = [&](nlohmann::json changes) {
    nlohmann::json sent = {{"provider", "codex"}, {"title", "Task"}, {"workspace_path", repo.string()}};
    for (auto& [key, value] : changes.items()) sent[key] = value;
    return sent.dump();
  };
  std::vector<RefusedBody> cases = {
      {body({{"provider", "bash"}}), "provider"},
      {body({{"provider", "../codex"}}), "provider"},
      {body({{"provider", "codex "}}), "provider"},
      {body({{"provider", 5}}), "provider"},
      {body({{"title", "   "}}), "title"},
      {body({{"title", std::string(201, 'x')}}), "title"},
      {body({{"title", std::string("a\0b", 3)}}), "title"},
      {body({{"workspace_path", "work/repo"}}), "workspace_path must be an absolute path"},
      {body({{"workspace_path", "/no/such/folder"}}), "does not exist"},
      {body({{"workspace_path", (dir_.path() / "work" / "file.txt").string()}}), "must be a folder"},
      {body({{"workspace_path", (dir_.path() / "work" / "links" / "into-home").string()}}), "engine's home"},
      {body({{"workspace_path", engine_->engine_home().parent_path().string()}}), "engine's home"},
      {body({{"workspace_path", "/"}}), "root"},
      {body({{"workspace_path", home_.string()}}), "home folder"},
      {body({{"workspace_path", repo.string() + std::string("\0", 1)}}), "workspace_path"},
      {body({{"workspace_path", "/" + std::string(5000, 'a')}}), "workspace_path"},
      {body({{"workspace_path", true}}), "workspace_path"},
  };
  if (can_give_away) cases.push_back({body({{"workspace_path", others.string()}}), "owns"});
  expect_refused(*engine_, verb::post, "/api/v1/agents/sessions", cases);
  // After every refusal no session exists, and an unknown session id answers 404.
  EXPECT_EQ(call(verb::get, "/sessions").json(), nlohmann::json::array());
  EXPECT_EQ(call(verb::post, "/sessions/nope/prompt", {{"prompt", "x"}}).status, 404u);
}

TEST_F(AgentsTest, CodexRunsReviewsAndCommitsWithoutHooks) {
  install(kAllTools);
  start();
  const auto repo = repository("repo");
  fs::create_directories(repo / ".git" / "hooks");
  // The hook would leave hook-ran in the test folder if git ran it during the commit.
  std::ofstream(repo / ".git" / "hooks" / "pre-commit") << "#!/bin/sh\ntouch " << (dir_.path() / "hook-ran").string() << "\n";
  fs::permissions(repo / ".git" / "hooks" / "pre-commit", fs::perms::owner_all);
  // The socket is opened before the session is made, so the event check at the end sees
  // agent.created too.
  EventSocket events(engine_->port(), "/api/v1/ws?token=" + engine_->token());

  const auto id = create("codex", repo, "Notes");
  auto sent = send(id, "edit notes.txt first change");
  ASSERT_EQ(sent.status, 200u) << sent.body;
  // The answer comes before the run ends: its status is already past idle, and wait_for polls for
  // done.
  EXPECT_NE(sent.json()["status"], "idle");
  const auto done = wait_for(id, "done");
  // The tool session id is the value the codex fake reports; the second run must send it back.
  EXPECT_EQ(done["tool_session_id"], "0199a213-81c0-7800-8aa1-bbab2a035a53");
  auto entries = logs(id);
  ASSERT_EQ(entries.size(), 2u) << entries;
  EXPECT_EQ(entries[0]["event_type"], "reply");
  EXPECT_EQ(entries[0]["detail"]["reply"], "codex reply: edit notes.txt first change");
  EXPECT_EQ(entries[0]["detail"]["exit_code"], 0);
  EXPECT_EQ(entries[1]["event_type"], "prompt");
  EXPECT_EQ(entries[1]["summary"], "edit notes.txt first change");

  ASSERT_EQ(send(id, "second step").status, 200u);
  wait_for(id, "done");
  // The fake keeps only the last call, the resumed one: "resume" right after "exec", the id second
  // to last and the instruction last.
  const auto arguments = recorded("codex");
  ASSERT_GE(arguments.size(), 3u);
  EXPECT_EQ(arguments[1], "resume");
  EXPECT_EQ(arguments[arguments.size() - 2], "0199a213-81c0-7800-8aa1-bbab2a035a53");

  auto diff = call(verb::get, "/sessions/" + id + "/diff").json();
  EXPECT_EQ(diff["is_git_repo"], true);
  EXPECT_EQ(diff["branch"], "main");
  EXPECT_EQ(diff["changed_files"], nlohmann::json::array({"notes.txt"}));
  EXPECT_NE(diff["unified_diff"].get<std::string>().find("+first change"), std::string::npos) << diff;

  // Surrounding spaces are trimmed, so git records the subject "Add notes".
  auto committed = call(verb::post, "/sessions/" + id + "/commit", {{"message", "  Add notes  "}});
  ASSERT_EQ(committed.status, 200u) << committed.body;
  EXPECT_NE(committed.json()["output"].get<std::string>().find("Add notes"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_.path() / "hook-ran")) << "no hook runs";
  EXPECT_EQ(git(repo, {"log", "-1", "--format=%s"}), "Add notes\n");
  EXPECT_EQ(call(verb::get, "/sessions/" + id + "/diff").json()["changed_files"], nlohmann::json::array());
  // With nothing changed a second commit answers 409 instead of making an empty commit.
  auto nothing = call(verb::post, "/sessions/" + id + "/commit", {{"message", "again"}});
  EXPECT_EQ(nothing.status, 409u);
  EXPECT_EQ(nothing.json()["detail"], "There is nothing to commit.");

  // Each write announced itself, in order.
  std::vector<std::string> seen;
  // At most 12 messages are read, each within 2 s; output events are filtered out below, so how
  // many chunks arrived does not matter.
  for (int read = 0; read < 12; ++read) {
    auto [message, ec] = events.next(2s);
    if (!message) break;
    const auto event = nlohmann::json::parse(*message);
    if (event["event"].get<std::string>().starts_with("agent.")) {
      seen.push_back(event["event"].get<std::string>() + ":" + event["payload"]["status"].get<std::string>());
    }
  }
  // One created event, then running and done for each of the two runs, and one more update, still
  // done, after them.
  const std::vector<std::string> expected = {"agent.created:idle",  "agent.updated:running", "agent.updated:done",
                                             "agent.updated:running", "agent.updated:done",   "agent.updated:done"};
  std::vector<std::string> without_output;
  for (const auto& event : seen) {
    if (!event.starts_with("agent.output")) without_output.push_back(event);
  }
  EXPECT_EQ(without_output, expected);
}

TEST_F(AgentsTest, TheInstructionReachesTheToolAsOneVerbatimArgument) {
  install(kAllTools);
  ::setenv("QUORVELL_PRIVATE_FOR_TEST", "secret", 1);
  // The variable was set in the test process just before, so the engine inherits it; the tool's
  // environment must still hold no QUORVELL_ variable.
  start();
  const auto plain = folder("plain");
  // An executable agy planted in the workspace, which is the tool's working folder; it must not be
  // the one run.
  std::ofstream(plain / "agy") << "#!/bin/sh\ntouch planted-ran\n";
  fs::permissions(plain / "agy", fs::perms::owner_all);
  const auto id = create("antigravity", plain);
  EXPECT_EQ(logs(id)[0]["event_type"], "warning") << "a folder outside Git is accepted with a warning";

  // Dashes, substitutions, backticks, a pipe, a redirect, a background &, quotes and a line end:
  // the fake must record exactly -p and this string, and none of the files named in it may appear.
  const std::string instruction = "-v --help; $(touch pwned) `touch pwned2` | cat > x & echo \"quoted\"\nsecond line";
  ASSERT_EQ(send(id, instruction).status, 200u);
  wait_for(id, "done");
  EXPECT_EQ(recorded("agy"), (std::vector<std::string>{"-p", instruction}));
  // The tool runs in the workspace's canonical path.
  EXPECT_EQ(recorded("agy", "pwd="), std::vector<std::string>{fs::canonical(plain).string()});
  const auto variables = recorded("agy", "env=");
  auto has = [&](const std::string& entry) { return std::find(variables.begin(), variables.end(), entry) != variables.end(); };
  EXPECT_TRUE(has("NO_COLOR=1") && has("TERM=dumb") && has("GIT_TERMINAL_PROMPT=0") && has("HOME=" + home_.string()));
  // The tools folder appears twice: once more ahead of the engine's PATH, which already starts
  // with it.
  EXPECT_TRUE(has("PATH=" + tools_.string() + ":" + tools_.string() + ":/usr/bin:/bin"));
  for (const auto& variable : variables) EXPECT_FALSE(variable.starts_with("QUORVELL_")) << variable;
  for (const char* file : {"pwned", "pwned2", "planted-ran", "x"}) EXPECT_FALSE(fs::exists(plain / file)) << file;
  ::unsetenv("QUORVELL_PRIVATE_FOR_TEST");
}

TEST_F(AgentsTest, QuestionsReadEndOfInputFailuresKeepTheirTailOutputIsPlain) {
  install(kAllTools);
  start();
  const auto id = create("opencode", folder("plain"));
  ASSERT_EQ(send(id, "ask").status, 200u);
  wait_for(id, "done");
  // The fake asks a question and reads standard input; its reply shows the read hit end of input,
  // so a question does not leave the run waiting.
  EXPECT_EQ(logs(id)[0]["detail"]["reply"], "Proceed? [y/N] read: end of input");

  ASSERT_EQ(send(id, "fail").status, 200u);
  wait_for(id, "failed");
  const auto error = logs(id)[0];
  EXPECT_EQ(error["event_type"], "error");
  EXPECT_EQ(error["summary"], "The tool exited with code 2");
  ASSERT_EQ(error["detail"]["tail"].size(), 30u);
  EXPECT_EQ(error["detail"]["tail"][29], "failure line 30");
  EXPECT_FALSE(error["detail"].contains("reply"));

  ASSERT_EQ(send(id, "escapes").status, 200u) << "an instruction after a failure is accepted";
  wait_for(id, "done");
  // The colour sequences are stripped and two invalid bytes each become a replacement character.
  EXPECT_EQ(logs(id)[0]["detail"]["reply"], "red plain \xef\xbf\xbd\xef\xbf\xbd done");
}

TEST_F(AgentsTest, HeldInstructionsAreDeniedOrAllowedOnce) {
  install(kAllTools);
  start();
  EventSocket events(engine_->port(), "/api/v1/ws?token=" + engine_->token());
  const auto id = create("antigravity", folder("plain"), "Cleanup");
  auto held = send(id, "rm -rf build");
  ASSERT_EQ(held.status, 200u) << held.body;
  // "rm -rf build" matches rm_recursive_force, so the run is held instead of started and the
  // answer shows the prompt with its flags.
  EXPECT_EQ(held.json()["status"], "waiting_approval");
  EXPECT_EQ(held.json()["pending_approval"],
            (nlohmann::json{{"prompt", "rm -rf build"}, {"risk_flags", {"rm_recursive_force"}}}));
  // While one instruction waits for a decision, any new one is refused with 409.
  EXPECT_EQ(send(id, "something else").status, 409u);
  bool notified = false;
  // Reads up to 10 messages for the notification whose title is the session title and whose body
  // is the flags.
  for (int read = 0; read < 10 && !notified; ++read) {
    auto [message, ec] = events.next(2s);
    if (!message) break;
    const auto event = nlohmann::json::parse(*message);
    if (event["event"] == "notification.dispatch") {
      notified = true;
      EXPECT_EQ(event["payload"], (nlohmann::json{{"title", "Cleanup"}, {"body", "rm_recursive_force"}}));
    }
  }
  EXPECT_TRUE(notified);

  auto denied = call(verb::post, "/sessions/" + id + "/approve", {{"decision", "deny"}, {"feedback", "not now"}});
  ASSERT_EQ(denied.status, 200u) << denied.body;
  EXPECT_EQ(denied.json()["status"], "idle");
  EXPECT_TRUE(denied.json()["pending_approval"].is_null());
  EXPECT_EQ(logs(id)[0]["detail"]["feedback"], "not now");
  EXPECT_FALSE(fs::exists(home_ / "agy-record")) << "a denied instruction never reaches the tool";
  // Once decided nothing is pending, so a second decision is 409; an unknown decision word is 400.
  EXPECT_EQ(call(verb::post, "/sessions/" + id + "/approve", {{"decision", "allow"}}).status, 409u);
  EXPECT_EQ(call(verb::post, "/sessions/" + id + "/approve", {{"decision", "maybe"}}).status, 400u);

  ASSERT_EQ(send(id, "rm -rf build").status, 200u);
  auto decide = [&] {
    return call(verb::post, "/sessions/" + id + "/approve", {{"decision", "allow"}, {"feedback", "only the build folder"}}).status;
  };
  // Two allow calls race; exactly one wins with 200 and the other finds nothing pending and gets
  // 409.
  auto first = std::async(std::launch::async, decide);
  auto second = std::async(std::launch::async, decide);
  std::multiset<unsigned> statuses = {first.get(), second.get()};
  EXPECT_EQ(statuses, (std::multiset<unsigned>{200u, 409u}));
  wait_for(id, "done");
  // The feedback given with allow is appended after a blank line: "rm -rf build", "\n\n", "only
  // the build folder".
  EXPECT_EQ(recorded("agy"), (std::vector<std::string>{"-p", "rm -rf build\n\nonly the build folder"}));

  // With require_approval the harmless instruction is held under manual_review, and stopping a
  // held session returns it to idle and logs stopped.
  auto manual = send(id, "list the files", true);
  EXPECT_EQ(manual.json()["pending_approval"]["risk_flags"], nlohmann::json::array({"manual_review"}));
  auto stopped = call(verb::post, "/sessions/" + id + "/stop");
  EXPECT_EQ(stopped.json()["status"], "idle");
  EXPECT_EQ(logs(id)[0]["event_type"], "stopped");
}

TEST_F(AgentsTest, StopAndLimitsLeaveNoProcessOfTheGroup) {
  install(kAllTools);
  // The time limit is 3 s and the silence limit 1 s; "hang" keeps speaking, so it ends by time,
  // and "silent" prints nothing, so it ends after 1 s.
  start({{"QUORVELL_AGENT_TIME_LIMIT", "3"}, {"QUORVELL_AGENT_SILENCE_LIMIT", "1"}});
  const auto id = create("opencode", folder("a"));
  ASSERT_EQ(send(id, "hang").status, 200u);
  const auto running = session(id);
  ASSERT_TRUE(group_alive(running["run_pid"]));
  // Up to 100 polls 20 ms apart wait for the first output line to be logged.
  for (int attempt = 0; attempt < 100 && logs(id)[0]["summary"] != "still working"; ++attempt) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(logs(id)[0]["event_type"], "output");
  EXPECT_EQ(logs(id)[0]["summary"], "still working");
  auto stopped = call(verb::post, "/sessions/" + id + "/stop");
  EXPECT_EQ(stopped.json()["status"], "idle");
  // Checked right after stop answers, with no waiting, so stop returns only once the group is
  // gone.
  EXPECT_FALSE(group_alive(running["run_pid"]));
  EXPECT_EQ(logs(id)[0]["event_type"], "stopped");

  ASSERT_EQ(send(id, "silent").status, 200u);
  const auto silent_pid = session(id)["run_pid"];
  wait_for(id, "failed");
  EXPECT_EQ(logs(id)[0]["summary"], "No output for 1 s; the run was ended");
  EXPECT_FALSE(group_alive(silent_pid));

  ASSERT_EQ(send(id, "hang").status, 200u);
  const auto hanging_pid = session(id)["run_pid"];
  wait_for(id, "failed");
  EXPECT_EQ(logs(id)[0]["summary"], "The run passed its 3 s time limit and was ended");
  EXPECT_FALSE(group_alive(hanging_pid));
}

TEST_F(AgentsTest, OneRunPerFolderThreeAtOnceDeleteEndsTheRun) {
  install(kAllTools);
  start();
  const auto shared = folder("shared");
  const auto first = create("opencode", shared);
  const auto same_folder = create("codex", shared);
  ASSERT_EQ(send(first, "hang").status, 200u);
  auto refused = send(same_folder, "anything");
  EXPECT_EQ(refused.status, 409u);
  EXPECT_EQ(refused.json()["detail"], "Another session is running in this folder; wait until it ends.");
  EXPECT_EQ(session(same_folder)["status"], "idle");
  // With the first run still hanging, b and c make three runs at once; the fourth, in its own
  // folder d, is refused by the count, not the folder rule.
  for (const char* name : {"b", "c"}) ASSERT_EQ(send(create("opencode", folder(name)), "hang").status, 200u);
  auto fourth = send(create("opencode", folder("d")), "hang");
  EXPECT_EQ(fourth.status, 409u);
  EXPECT_EQ(fourth.json()["detail"], "Three runs are going already; wait until one ends.");

  const auto pid = session(first)["run_pid"];
  // Deleting a running session ends its run's group, removes its folder under the engine home and
  // its logs; a second delete is 404.
  EXPECT_EQ(call(verb::delete_, "/sessions/" + first).status, 204u);
  EXPECT_FALSE(group_alive(pid));
  EXPECT_FALSE(fs::exists(engine_->engine_home() / "agents" / first));
  EXPECT_EQ(call(verb::get, "/sessions/" + first + "/logs").status, 404u);
  EXPECT_EQ(call(verb::delete_, "/sessions/" + first).status, 404u);
}

TEST_F(AgentsTest, AFloodIsStoredUpToItsLimitAndNoFurther) {
  install(kAllTools);
  start();
  const auto id = create("codebuddy", folder("flood"));
  // The run's output exceeds what is kept: the stored reply stays within 64 KiB and is flagged
  // output_truncated.
  ASSERT_EQ(send(id, "flood 50").status, 200u);
  wait_for(id, "done");
  const auto reply = logs(id)[0];
  EXPECT_EQ(reply["detail"]["output_truncated"], true);
  EXPECT_LE(reply["detail"]["reply"].get<std::string>().size(), 64u << 10);
  // The run log folder is owner-only (0700); after one run it holds one file.
  const auto runs = engine_->engine_home() / "agents" / id / "runs";
  EXPECT_EQ(fs::status(runs).permissions() & fs::perms::all, fs::perms::owner_all);
  std::size_t files = 0;
  for (const auto& file : fs::directory_iterator(runs)) {
    ++files;
    // The log stops at 8 MiB (8u << 20 bytes) with at most 100 bytes beyond, and its mode is 0600.
    EXPECT_LE(fs::file_size(file.path()), (8u << 20) + 100);
    EXPECT_GE(fs::file_size(file.path()), 8u << 20);
    EXPECT_EQ(fs::status(file.path()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_EQ(files, 1u);

  const auto first_call = recorded("codebuddy");
  ASSERT_EQ(send(id, "next").status, 200u);
  wait_for(id, "done");
  const auto second_call = recorded("codebuddy");
  // Seven arguments: -p, --permission-mode, acceptEdits, the session flag, the id, "--" and the
  // instruction; index 3 is the flag and 4 the id.
  ASSERT_EQ(first_call.size(), 7u);
  EXPECT_EQ(first_call[3], "--session-id");
  EXPECT_EQ(second_call[3], "--resume");
  EXPECT_EQ(second_call[4], first_call[4]) << "the engine's session id carries the conversation";
}

TEST_F(AgentsTest, DiffAndCommitOnUnbornAndPlainFolders) {
  install(kAllTools);
  start();
  // A repository without a commit: HEAD names main but has no commit yet, and there is no user
  // identity.
  const auto unborn = repository("unborn", false);
  std::ofstream(unborn / "a.txt") << "hello\n";
  const auto id = create("codex", unborn);
  auto diff = call(verb::get, "/sessions/" + id + "/diff").json();
  EXPECT_EQ(diff["branch"], "main");
  EXPECT_EQ(diff["changed_files"], nlohmann::json::array({"a.txt"}));
  // The untracked file shows up as a new file against /dev/null, so the diff covers files git does
  // not track yet.
  EXPECT_NE(diff["unified_diff"].get<std::string>().find("new file mode 100644\n--- /dev/null\n+++ b/a.txt\n@@ -0,0 +1,1 @@\n+hello"),
            std::string::npos)
      << diff;
  auto anonymous = call(verb::post, "/sessions/" + id + "/commit", {{"message", "first"}});
  // Neither HOME nor the repository holds an identity, so the commit is refused with 409 and a
  // hint to set one.
  EXPECT_EQ(anonymous.status, 409u);
  EXPECT_NE(anonymous.json()["detail"].get<std::string>().find("git config --global user.email"), std::string::npos) << anonymous.body;
  git(unborn, {"config", "user.name", "Test User"});
  git(unborn, {"config", "user.email", "test@example.com"});
  EXPECT_EQ(call(verb::post, "/sessions/" + id + "/commit", {{"message", "first"}}).status, 200u);
  // A message that trims to nothing is refused as bad input.
  EXPECT_EQ(call(verb::post, "/sessions/" + id + "/commit", {{"message", " "}}).status, 400u);

  const auto plain = create("codex", folder("plain"));
  // A folder outside Git still gets a diff answer with every field present, empty or null, while
  // commit answers 409.
  EXPECT_EQ(call(verb::get, "/sessions/" + plain + "/diff").json(),
            (nlohmann::json{{"is_git_repo", false}, {"branch", nullptr}, {"changed_files", nlohmann::json::array()}, {"unified_diff", ""}}));
  auto refused = call(verb::post, "/sessions/" + plain + "/commit", {{"message", "x"}});
  EXPECT_EQ(refused.status, 409u);
  EXPECT_EQ(refused.json()["detail"], "This folder is not a Git repository; nothing can be committed.");
}

TEST_F(AgentsTest, ExportWritesInsideTheVaultOnly) {
  install(kAllTools);
  start();
  EventSocket events(engine_->port(), "/api/v1/ws?token=" + engine_->token());
  const auto id = create("codex", repository("repo"), "Fix login");
  // The instruction holds three backticks, so the note must fence it with four.
  ASSERT_EQ(send(id, "edit login.txt ``` fenced").status, 200u);
  wait_for(id, "done");
  auto refused = call(verb::post, "/sessions/" + id + "/export-note");
  EXPECT_EQ(refused.status, 409u);
  EXPECT_EQ(refused.json()["detail"], "Set the notes vault folder in Settings first.");

  auto settings = [&](const nlohmann::json& values) {
    ASSERT_EQ(engine_->call(verb::put, "/api/v1/settings", values.dump()).status, 200u);
  };
  const auto vault = dir_.path() / "vault";
  settings({{"obsidian_vault_path", vault.string()}});
  EXPECT_EQ(call(verb::post, "/sessions/" + id + "/export-note").status, 409u);
  EXPECT_FALSE(fs::exists(vault)) << "a missing vault is never created";

  fs::create_directories(vault);
  auto exported = call(verb::post, "/sessions/" + id + "/export-note");
  ASSERT_EQ(exported.status, 200u) << exported.body;
  const std::string rel_path = exported.json()["rel_path"];
  // The name is the title's stem plus the first 8 characters of the session id, under
  // Quorvell/Agents.
  EXPECT_EQ(rel_path, "Quorvell/Agents/Fix-login-" + id.substr(0, 8) + ".md");
  const auto note = read_file(vault / rel_path);
  EXPECT_TRUE(note.starts_with("---\ntype: agent-session\n")) << note;
  EXPECT_NE(note.find("````text\nedit login.txt ``` fenced\n````"), std::string::npos) << note;
  EXPECT_NE(note.find("login.txt"), std::string::npos);
  // Exporting again writes over the same file; the count below finds one note.
  EXPECT_EQ(call(verb::post, "/sessions/" + id + "/export-note").json()["rel_path"], rel_path) << "a re-export replaces";
  std::size_t notes = 0;
  for ([[maybe_unused]] const auto& file : fs::directory_iterator(vault / "Quorvell" / "Agents")) ++notes;
  EXPECT_EQ(notes, 1u);

  const auto outside = folder("outside");
  fs::create_directory_symlink(outside, vault / "Escape");
  // A prefix that names a place outside the vault is refused when it is set; one that leads out
  // through a symbolic link is refused when a note is written.
  for (const char* prefix : {"../outside", "/tmp"}) {
    EXPECT_EQ(engine_->call(verb::put, "/api/v1/settings", nlohmann::json{{"obsidian_managed_prefix", prefix}}.dump()).status,
              400u)
        << prefix;
  }
  settings({{"obsidian_managed_prefix", "Escape"}});
  EXPECT_EQ(call(verb::post, "/sessions/" + id + "/export-note").status, 409u);
  EXPECT_TRUE(fs::is_empty(outside));
  bool announced = false;
  // Looks among up to 20 messages for the creation event of the exported note's path.
  for (int read = 0; read < 20 && !announced; ++read) {
    auto [message, ec] = events.next(2s);
    if (!message) break;
    const auto event = nlohmann::json::parse(*message);
    announced = event["event"] == "obsidian.created" && event["payload"]["rel_path"] == rel_path;
  }
  EXPECT_TRUE(announced);
}

TEST_F(AgentsTest, AGracefulStopEndsRunsAndRecordsIt) {
  install(kAllTools);
  const auto engine_home = dir_.path() / "engine-home";
  // A fixed engine home, so the second start finds the sessions of the first.
  start({}, engine_home);
  const auto id = create("opencode", folder("a"));
  ASSERT_EQ(send(id, "hang").status, 200u);
  const auto pid = session(id)["run_pid"];
  ASSERT_TRUE(group_alive(pid));
  // Destroying the engine is a graceful stop: by the time reset returns, the run's group is gone.
  engine_.reset();
  EXPECT_FALSE(group_alive(pid));
  start({}, engine_home);
  EXPECT_EQ(session(id)["status"], "failed");
  EXPECT_EQ(logs(id)[0]["summary"], "The engine stopped; the run was ended");
}

TEST_F(AgentsTest, AKilledEngineEndsTheRunItLeftOnRestart) {
  install(kAllTools);
  const auto engine_home = dir_.path() / "daemon-home";
  const auto port = free_port();
  // The daemon is its own process, so PATH and HOME are given here directly rather than through
  // environment(), without the limit variables.
  const std::map<std::string, std::string> variables = {{"PATH", tools_.string() + ":/usr/bin:/bin"}, {"HOME", home_.string()}};
  auto request = [&](verb method, const std::string& target, const nlohmann::json& body = nullptr) {
    // The token is read from auth.token in the engine home on each request, up to its first line
    // end.
    std::string token = read_file(engine_home / "auth.token");
    token = token.substr(0, token.find('\n'));
    return http_request(port, method, "/api/v1/agents" + target, body.is_null() ? "" : body.dump(),
                        {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}, {"Accept-Language", "en"}});
  };
  std::string id;
  nlohmann::json pid;
  {
    Daemon daemon(engine_home, port, dir_.path(), variables);
    ASSERT_TRUE(daemon.wait_healthy()) << read_file(dir_.path() / "stderr.log");
    auto created = request(verb::post, "/sessions", {{"provider", "opencode"}, {"title", "T"}, {"workspace_path", folder("a").string()}});
    ASSERT_EQ(created.status, 201u) << created.body;
    id = created.json()["id"];
    ASSERT_EQ(request(verb::post, "/sessions/" + id + "/prompt", {{"prompt", "hang"}}).status, 200u);
    // The only session is at [0]; its run_pid names the group to watch after the kill.
    pid = request(verb::get, "/sessions").json()[0]["run_pid"];
    // Once the tool has spoken, its child `sleep` runs too.
    for (int attempt = 0; attempt < 250; ++attempt) {
      if (request(verb::get, "/sessions/" + id + "/logs").json()[0]["summary"] == "still working") break;
      std::this_thread::sleep_for(20ms);
    }
    // SIGKILL gives the engine no chance to end its runs, which leaves the case the restart must
    // handle.
    daemon.signal(SIGKILL);
    // A daemon ended by the signal is expected to report -1.
    EXPECT_EQ(daemon.wait_exit(), -1);
  }
  ASSERT_TRUE(group_alive(pid)) << "the tool outlived the engine";
  Daemon restarted(engine_home, port, dir_.path(), variables);
  ASSERT_TRUE(restarted.wait_healthy()) << read_file(dir_.path() / "stderr.log");
  // The restarted engine ends the leftover group within 8 s, clears run_pid and marks the run
  // failed with an error entry.
  EXPECT_TRUE(group_ends_within(pid.get<pid_t>(), 8000ms));
  const auto record = request(verb::get, "/sessions").json()[0];
  EXPECT_EQ(record["status"], "failed");
  EXPECT_TRUE(record["run_pid"].is_null());
  EXPECT_EQ(request(verb::get, "/sessions/" + id + "/logs").json()[0]["event_type"], "error");
}

}  // namespace
}  // namespace quorvell::engine::testing
