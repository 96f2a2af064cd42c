// The quorvell-daemon program itself: environment, token file, kill -9, port in use.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include "daemon_process.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;

// The home directory does not exist beforehand, so the daemon must create it along with the token.
// The token file is read whole once and compared byte for byte after a restart on a new port.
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
    // Checks each character after the three-character prefix against letters, digits, '-' and '_'.
    // With the size check, at least 32 such characters follow the prefix.
    EXPECT_EQ(token.find_first_not_of("qv_ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 3),
              std::string::npos);
    daemon.signal(SIGTERM);
    EXPECT_EQ(daemon.wait_exit(), 0) << "SIGTERM stops the engine cleanly";
  }
  // Searches the log for the file's content without its final character, the newline that follows
  // the token.
  EXPECT_EQ(read_file(dir.path() / "stdout.log").find(first.substr(0, first.size() - 1)), std::string::npos)
      << "the token never reaches the log";
  Daemon again(home, free_port(), dir.path());
  ASSERT_TRUE(again.wait_healthy());
  EXPECT_EQ(read_file(home / "auth.token"), first);
}

// The inbox item and the preference are written over HTTP, then the process gets SIGKILL, so no
// shutdown code runs. A 201 or 200 reply must therefore already mean the data is on disk.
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
    // The test expects -1 for a process ended by a signal, against 0 for the clean SIGTERM exit in
    // the test above.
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
  // A running engine holds the port, so a daemon started on the same port must fail and write
  // exactly one line naming the port and address.
  RunningEngine occupant;
  Daemon daemon(dir.path() / "home", occupant.port(), dir.path());
  EXPECT_EQ(daemon.wait_exit(), 1);
  const std::string errors = read_file(dir.path() / "stderr.log");
  EXPECT_EQ(errors, "quorvell-daemon: port " + std::to_string(occupant.port()) +
                        " on 127.0.0.1 is already in use\n");
}

}  // namespace
}  // namespace quorvell::engine::testing
