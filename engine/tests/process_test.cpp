// The quorvell-daemon program itself: environment, token file, kill -9, port in use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "test_support.hpp"

extern char** environ;

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;

std::string daemon_path() {
  if (const char* build = std::getenv("QUORVELL_BUILD_DIR")) {
    auto candidate = std::filesystem::path(build) / "bin" / "quorvell-daemon";
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return QUORVELL_DAEMON_PATH;
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The daemon as a child process with QUORVELL_HOME/HOST/PORT and its output in files.
class Daemon {
 public:
  Daemon(const std::filesystem::path& home, std::uint16_t port, const std::filesystem::path& logs)
      : port_(port), logs_(logs) {
    std::vector<std::string> variables = {"QUORVELL_HOME=" + home.string(), "QUORVELL_HOST=127.0.0.1",
                                          "QUORVELL_PORT=" + std::to_string(port),
                                          "QUORVELL_WEB_DIST_DIR=" + (logs / "no-page").string()};
    for (char** e = environ; *e != nullptr; ++e) {
      std::string_view entry(*e);
      if (!entry.starts_with("QUORVELL_")) variables.emplace_back(entry);
    }
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (logs / "stdout.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (logs / "stderr.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::string program = daemon_path();
    char* argv[] = {program.data(), nullptr};
    int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
  }

  ~Daemon() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      (void)wait_exit();
    }
  }

  // True once health answers; false when the process ended or 60 s passed.
  bool wait_healthy() {
    for (int i = 0; i < 600; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
      }
      try {
        if (http_request(port_, verb::get, "/api/v1/health").status == 200) return true;
      } catch (const std::exception&) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Waits for the process to end; its exit status, or -1 when a signal ended it.
  int wait_exit() {
    if (pid_ <= 0) return exit_status_;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exit_status_;
  }

  void signal(int number) { ::kill(pid_, number); }

 private:
  pid_t pid_ = -1;
  int exit_status_ = -1;
  std::uint16_t port_;
  std::filesystem::path logs_;
};

TEST(DaemonProcess, TokenFileIsPrivateAndKeptAcrossRestarts) {
  TempDir dir;
  const auto home = dir.path() / "new-home";
  std::string first;
  {
    Daemon daemon(home, free_port(), dir.path());
    ASSERT_TRUE(daemon.wait_healthy()) << read_file(dir.path() / "stderr.log");
    struct stat info{};
    ASSERT_EQ(::stat((home / "auth.token").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    first = read_file(home / "auth.token");
    const std::string token = first.substr(0, first.find('\n'));
    EXPECT_TRUE(token.starts_with("qv_"));
    EXPECT_GE(token.size(), 35u);
    EXPECT_EQ(token.find_first_not_of("qv_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 3),
              std::string::npos);
    daemon.signal(SIGTERM);
    EXPECT_EQ(daemon.wait_exit(), 0) << "SIGTERM stops the engine cleanly";
  }
  EXPECT_EQ(read_file(dir.path() / "stdout.log").find(first.substr(0, first.size() - 1)), std::string::npos)
      << "the token never reaches the log";
  Daemon again(home, free_port(), dir.path());
  ASSERT_TRUE(again.wait_healthy());
  EXPECT_EQ(read_file(home / "auth.token"), first);
}

TEST(DaemonProcess, NothingIsLostWhenKilled) {
  TempDir dir;
  const auto home = dir.path() / "home";
  const auto port = free_port();
  std::string token;
  std::string id;
  {
    Daemon daemon(home, port, dir.path());
    ASSERT_TRUE(daemon.wait_healthy()) << read_file(dir.path() / "stderr.log");
    token = read_file(home / "auth.token");
    token = token.substr(0, token.find('\n'));
    auto created = http_request(port, verb::post, "/api/v1/inbox", R"({"raw_content": "survive"})",
                                {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}});
    ASSERT_EQ(created.status, 201u);
    id = created.json()["id"];
    auto saved = http_request(port, verb::patch, "/api/v1/settings/preferences", R"({"ui_theme": "light"})",
                              {{"Authorization", "Bearer " + token}, {"Content-Type", "application/json"}});
    ASSERT_EQ(saved.status, 200u);
    daemon.signal(SIGKILL);
    EXPECT_EQ(daemon.wait_exit(), -1);
  }
  Daemon restarted(home, port, dir.path());
  ASSERT_TRUE(restarted.wait_healthy()) << read_file(dir.path() / "stderr.log");
  auto item = http_request(port, verb::get, "/api/v1/inbox/" + id, "", {{"Authorization", "Bearer " + token}});
  ASSERT_EQ(item.status, 200u);
  EXPECT_EQ(item.json()["raw_content"], "survive");
  auto settings = http_request(port, verb::get, "/api/v1/settings", "", {{"Authorization", "Bearer " + token}});
  EXPECT_EQ(settings.json()["ui_theme"], "light");
}

TEST(DaemonProcess, PortInUseIsAOneLineErrorAndExitStatus1) {
  TempDir dir;
  RunningEngine occupant;
  Daemon daemon(dir.path() / "home", occupant.port(), dir.path());
  EXPECT_EQ(daemon.wait_exit(), 1);
  const std::string errors = read_file(dir.path() / "stderr.log");
  EXPECT_EQ(errors, "quorvell-daemon: port " + std::to_string(occupant.port()) +
                        " on 127.0.0.1 is already in use\n");
}

}  // namespace
}  // namespace quorvell::engine::testing
