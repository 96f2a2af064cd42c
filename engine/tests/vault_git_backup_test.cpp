// Backing the notes vault up with Git: against a local bare remote, a stand-in git that hangs,
// and through the backup route (log rows, one run at a time).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "core/child_process.hpp"
#include "sections/vault_git_backup.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

namespace fs = std::filesystem;
using boost::beast::http::verb;

// A vault under Git whose branch tracks a bare remote, all in one temporary folder that is also
// the HOME of every git run (so no user configuration takes part).
class GitVault {
 public:
  GitVault() {
    fs::create_directories(vault());
    git(root_.path(), {"init", "-q", "--bare", "-b", "main", remote().string()});
    git(vault(), {"init", "-q", "-b", "main"});
    git(vault(), {"config", "user.email", "me@example.test"});
    git(vault(), {"config", "user.name", "Me"});
    write("first.md", "# First\n");
    git(vault(), {"add", "-A"});
    git(vault(), {"commit", "-q", "-m", "first"});
    git(vault(), {"remote", "add", "origin", remote().string()});
    git(vault(), {"push", "-q", "-u", "origin", "main"});
  }

  [[nodiscard]] fs::path home() const { return root_.path(); }
  [[nodiscard]] fs::path vault() const { return root_.path() / "Vault"; }
  [[nodiscard]] fs::path remote() const { return root_.path() / "remote.git"; }

  void write(const std::string& name, const std::string& text) const { std::ofstream(vault() / name) << text; }

  // Runs the real git in `folder`; its standard output.
  std::string git(const fs::path& folder, std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"-C", folder.string()});
    auto run = run_captured({.program = "/usr/bin/git",
                             .arguments = arguments,
                             .environment = child_environment({{"HOME", home().string()}, {"GIT_TERMINAL_PROMPT", "0"}})},
                            std::chrono::seconds(30), 1 << 20);
    EXPECT_TRUE(run && run->succeeded()) << arguments[2] << ": " << (run ? run->standard_error : run.error());
    return run ? run->standard_output : "";
  }

  [[nodiscard]] std::string remote_head_subject() const { return git(remote(), {"log", "-1", "--format=%s"}); }

  [[nodiscard]] GitRunner runner(const fs::path& program = "/usr/bin/git") const {
    GitRunner runner = git_runner([this](const std::string& name) -> std::optional<std::string> {
      if (name == "HOME") return home().string();
      if (name == "PATH") return std::string("/usr/bin:/bin");
      return std::nullopt;
    });
    runner.program = program;
    return runner;
  }

 private:
  TempDir root_;
};

// A git that runs the real one for everything but `push`, which waits until `release` exists
// (after marking `started`), or for ever without it.
fs::path stand_in_git(const fs::path& folder) {
  fs::create_directories(folder);
  const auto script = folder / "git";
  std::ofstream(script) << "#!/bin/sh\n"
                           "for a in \"$@\"; do\n"
                           "  if [ \"$a\" = push ]; then\n"
                           "    touch '" << (folder / "started").string() << "'\n"
                           "    while [ ! -e '" << (folder / "release").string() << "' ]; do sleep 0.05; done\n"
                           "  fi\n"
                           "done\n"
                           "exec /usr/bin/git \"$@\"\n";
  fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  return script;
}

TEST(GitBackup, CommitsAndPushesOrSaysWhyNot) {
  struct Case {
    std::string name;
    std::function<void(GitVault&)> arrange;
    bool succeeded;
    std::string detail_part;
    bool pushed;
  };
  const std::vector<Case> cases = {
      {"a change is committed and pushed", [](GitVault& v) { v.write("new.md", "new\n"); }, true, "并已推送到 origin/main", true},
      {"nothing to commit still pushes", [](GitVault&) {}, true, "没有需要提交的改动", false},
      {"without an upstream it only commits",
       [](GitVault& v) {
         v.git(v.vault(), {"branch", "--unset-upstream"});
         v.write("new.md", "new\n");
       },
       true, "没有上游", false},
      {"a rejected push fails with git's reason",
       [](GitVault& v) {
         const auto other = v.home() / "other";
         v.git(v.home(), {"clone", "-q", v.remote().string(), other.string()});
         v.git(other, {"-c", "user.email=o@example.test", "-c", "user.name=O", "commit", "-q", "--allow-empty", "-m", "theirs"});
         v.git(other, {"push", "-q"});
         v.write("new.md", "new\n");
       },
       false, "git push 失败：", false},
      {"credentials in the remote address never reach the log",
       [](GitVault& v) {
         v.git(v.vault(), {"remote", "set-url", "origin", "http://alice:s3cret@127.0.0.1:9/vault.git"});
         v.write("new.md", "new\n");
       },
       false, "git push 失败：", false},
  };
  for (const auto& c : cases) {
    GitVault vault;
    c.arrange(vault);
    const auto before = vault.remote_head_subject();
    auto outcome = back_up_vault_with_git(vault.vault(), vault.runner());
    EXPECT_EQ(outcome.succeeded, c.succeeded) << c.name << ": " << outcome.detail;
    EXPECT_NE(outcome.detail.find(c.detail_part), std::string::npos) << c.name << ": " << outcome.detail;
    EXPECT_EQ(outcome.detail.find("s3cret"), std::string::npos) << c.name;
    EXPECT_EQ(outcome.detail.find('\n'), std::string::npos) << c.name;
    EXPECT_EQ(vault.remote_head_subject() != before, c.pushed) << c.name;
    if (c.pushed) {
      EXPECT_TRUE(vault.remote_head_subject().starts_with("Quorvell backup ")) << c.name;
    }
    EXPECT_EQ(vault.git(vault.vault(), {"status", "--porcelain"}), "") << c.name;
  }
}

TEST(GitBackup, ErrorLineIsOneLineWithoutCredentials) {
  struct Case {
    std::string standard_error;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"To /tmp/r.git\n ! [rejected] main -> main (fetch first)\nerror: failed to push some refs to '/tmp/r.git'\nhint: pull first\n",
       "error: failed to push some refs to '/tmp/r.git'"},
      {"fatal: unable to access 'https://bob:tok3n@host.test/v.git/': 403\n",
       "fatal: unable to access 'https://***@host.test/v.git/': 403"},
      {"hint: only a hint\n\n  remote: something odd  \n", "remote: something odd"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(git_error_line(c.standard_error), c.expected) << c.standard_error;
  EXPECT_EQ(git_error_line(std::string(1000, 'x')).size(), 300u + std::string("…").size());
}

TEST(GitBackup, RefusesWhatIsNoWorkTreeAndEndsAHangingPush) {
  GitVault vault;
  TempDir plain;
  for (const fs::path& folder : {plain.path(), vault.vault() / ".git"}) {
    auto not_a_tree = back_up_vault_with_git(folder, vault.runner());
    EXPECT_FALSE(not_a_tree.succeeded) << folder;
    EXPECT_NE(not_a_tree.detail.find("不是 Git 仓库"), std::string::npos) << not_a_tree.detail;
  }

  auto no_git = back_up_vault_with_git(vault.vault(), GitRunner{});
  EXPECT_FALSE(no_git.succeeded);
  EXPECT_NE(no_git.detail.find("未找到 git"), std::string::npos) << no_git.detail;

  auto hanging = vault.runner(stand_in_git(vault.home() / "bin"));
  hanging.push_limit = std::chrono::milliseconds(300);
  vault.write("new.md", "new\n");
  auto ended = back_up_vault_with_git(vault.vault(), hanging);
  EXPECT_FALSE(ended.succeeded);
  EXPECT_NE(ended.detail.find("git push 超时"), std::string::npos) << ended.detail;
}

TEST(GitBackup, TheBackupRouteLogsTheGitRowAndRunsOneAtATime) {
  GitVault vault;
  const auto bin = vault.home() / "bin";
  stand_in_git(bin);
  RunningEngine engine({}, {{"HOME", vault.home().string()}, {"PATH", bin.string() + ":/usr/bin:/bin"}});
  auto saved = engine.call(verb::put, "/api/v1/settings",
                           nlohmann::json{{"obsidian_vault_path", vault.vault().string()}, {"backup_git_enabled", true}}.dump());
  ASSERT_EQ(saved.status, 200u) << saved.body;
  vault.write("new.md", "new\n");

  auto first = std::async(std::launch::async, [&] { return engine.call(verb::post, "/api/v1/backup/run"); });
  while (!fs::exists(bin / "started")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto second = engine.call(verb::post, "/api/v1/backup/run");
  EXPECT_EQ(second.status, 409u) << second.body;
  std::ofstream(bin / "release") << "";
  auto done = first.get();
  ASSERT_EQ(done.status, 200u) << done.body;
  EXPECT_EQ(done.json()["git"]["status"], "success") << done.body;

  auto logs = engine.call(verb::get, "/api/v1/backup/logs").json();
  ASSERT_EQ(logs.size(), 2u) << logs.dump();
  EXPECT_EQ(logs[0]["backup_type"], "obsidian_git");
  EXPECT_EQ(logs[0]["status"], "success");
  EXPECT_EQ(logs[1]["backup_type"], "sqlite");
  EXPECT_TRUE(vault.remote_head_subject().starts_with("Quorvell backup "));

  // Turned off, a run copies the database only.
  ASSERT_EQ(engine.call(verb::put, "/api/v1/settings", R"({"backup_git_enabled": false})").status, 200u);
  auto plain = engine.call(verb::post, "/api/v1/backup/run");
  EXPECT_FALSE(plain.json().contains("git")) << plain.body;
  EXPECT_EQ(engine.call(verb::get, "/api/v1/backup/logs").json().size(), 3u);
}

}  // namespace
}  // namespace quorvell::engine::testing
