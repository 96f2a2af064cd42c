/*
 * Support for the desktop tests run under Xvfb and a session bus: loopback ports, a listener that
 * never answers, polling helpers, and a fixture that builds a throwaway home with a fake tray
 * watcher and notification service, then launches the shell with that home in its environment.
 * SetUp must run before start_shell, which waits for the shell's tray item to appear at the fake
 * watcher; TearDown stops the shell before dropping the services and deleting the home.
 */
#include "tests/desktop/desktop_session_test.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "tests/support/dbus_test_support.h"

namespace quorvell::testing {

namespace fs = std::filesystem;

namespace {

// The port is left zero, so bind picks any free one on 127.0.0.1.
sockaddr_in loopback_any_port() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

// The socket is bound and listening but never accepts, so connections complete while requests go
// unanswered; getsockname reads back the port bind chose.
SilentServer::SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in address = loopback_any_port();
  socklen_t size = sizeof(address);
  bind(socket_, reinterpret_cast<sockaddr*>(&address), size);
  listen(socket_, 16);
  getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer() { close(socket_); }

// Binds a probe only to learn a free port, then closes it so the caller can use the number;
// another process may take the port in between.
int free_port() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback_any_port();
  socklen_t size = sizeof(address);
  bind(probe, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  close(probe);
  return ntohs(address.sin_port);
}

// The condition is never true, so this pumps for the whole time and lets pending events run.
void settle(std::chrono::milliseconds time) {
  (void)pump_until([] { return false; }, time);
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  return pump_until(done, limit);
}

int run_command(const std::string& command) { return std::system(command.c_str()); }

void DesktopSessionTest::SetUp() {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under Xvfb";
  ASSERT_NE(std::getenv("QUORVELL_DESKTOP"), nullptr);
  ASSERT_NE(std::getenv("QUORVELL_TRAY_CHECK"), nullptr);
  // Null when no session bus is reachable, hence the message.
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus_, nullptr) << "run inside dbus-run-session";
  watcher_ = std::make_unique<FakeStatusNotifierWatcher>(bus_);
  notifications_ = std::make_unique<FakeNotificationService>(bus_);
  ASSERT_TRUE(windows_.ok());

  // mkdtemp replaces the X's in place, so pattern then holds the path of the created directory.
  char pattern[] = "/tmp/quorvell-tray-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  home_ = pattern;
  fs::create_directories(home_ / ".quorvell");
  fs::create_directories(home_ / "bin");
  fs::create_directories(home_ / "runtime");
  // owner_all gives mode 0700, which XDG_RUNTIME_DIR requires.
  fs::permissions(home_ / "runtime", fs::perms::owner_all);
  // Remote mode towards a server that never answers: no engine is started, and the first
  // tooltip stays until the probe gives up.
  use_remote_engine(silent_.url(), "qv_test");
  // The link opener: records how many arguments it got and each one on its own line.
  const fs::path opener = home_ / "bin" / "xdg-open";
  // The script sits in bin, which environment() puts first on PATH, so a lookup of xdg-open
  // through that PATH finds it before any system one.
  std::ofstream(opener) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > "
                        << (home_ / "opened-links") << "\n";
  fs::permissions(opener, fs::perms::owner_all);
}

void DesktopSessionTest::TearDown() {
  // The shell is stopped first, while the fake bus services it registered with still exist.
  shell_.reset();
  watcher_.reset();
  notifications_.reset();
  if (bus_ != nullptr) g_object_unref(bus_);
  std::error_code ignored;
  fs::remove_all(home_, ignored);
}

// SetUp asserted both variables are set, so neither getenv here returns null.
std::string DesktopSessionTest::program(bool page_check) {
  return std::getenv(page_check ? "QUORVELL_TRAY_CHECK" : "QUORVELL_DESKTOP");
}

std::map<std::string, std::string> DesktopSessionTest::environment() const {
  // Every home and XDG directory points into the temporary home, and bin is placed ahead of the
  // inherited PATH.
  return {{"HOME", home_.string()},
          {"QUORVELL_HOME", (home_ / ".quorvell").string()},
          {"QUORVELL_PORT", std::to_string(engine_port_)},
          {"XDG_CONFIG_HOME", (home_ / "config").string()},
          {"XDG_DATA_HOME", (home_ / "data").string()},
          {"XDG_CACHE_HOME", (home_ / "cache").string()},
          {"XDG_RUNTIME_DIR", (home_ / "runtime").string()},
          {"PATH", (home_ / "bin").string() + ":" + std::getenv("PATH")}};
}

void DesktopSessionTest::use_remote_engine(const std::string& url, const std::string& token) const {
  std::ofstream(home_ / ".quorvell" / "desktop_config.json")
      << R"({"mode": "remote", "remote_url": ")" << url << R"(", "remote_token": ")" << token
      << R"("})";
}

// Failures are EXPECTs, not ASSERTs; the result is the first item the fake watcher holds, or an
// empty string when none registered within eventually's default limit, which the caller checks.
std::string DesktopSessionTest::start_shell(bool page_check) {
  shell_ = std::make_unique<ShellProcess>(program(page_check), std::vector<std::string>{},
                                          environment());
  EXPECT_TRUE(shell_->started());
  EXPECT_TRUE(eventually([&] { return !watcher_->items().empty(); }))
      << "the tray item never registered";
  return watcher_->items().empty() ? std::string() : watcher_->items().front();
}

}  // namespace quorvell::testing
