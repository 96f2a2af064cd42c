#pragma once
// What every desktop test of the real quorvell-desktop shares: a private D-Bus session where the
// test plays the panel's StatusNotifierWatcher and the desktop's notification service, the X
// server's windows, and a temporary home the shell runs in.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tests/desktop/shell_process.h"
#include "tests/desktop/x11_windows.h"
#include "tests/support/fake_notification_service.h"
#include "tests/support/fake_status_notifier_watcher.h"

namespace quorvell::testing {

inline constexpr const char* kMainTitle = "Quorvell";
inline constexpr const char* kQuickCaptureTitle = "Quorvell Quick Capture";

// A loopback port that takes connections but never answers, so a health probe of it runs
// into its time limit and the tray keeps its first tooltip meanwhile.
class SilentServer {
 public:
  SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  ~SilentServer();
  [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int socket_;
  int port_ = 0;
};

// A loopback port that nothing listens on.
[[nodiscard]] int free_port();
// Pumps the main loop (so the watcher and the notification service answer) for a while.
void settle(std::chrono::milliseconds time);
// Pumps the main loop until `done` or `limit`; whether `done` came.
[[nodiscard]] bool eventually(const std::function<bool()>& done,
                              std::chrono::milliseconds limit = std::chrono::seconds(20));
[[nodiscard]] int run_command(const std::string& command);

class DesktopSessionTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The shell, or with `page_check` the same shell carrying a page that calls the bridge.
  [[nodiscard]] static std::string program(bool page_check = false);
  // The environment the shell runs with.
  [[nodiscard]] virtual std::map<std::string, std::string> environment() const;
  // Points the shell at the engine at `url` with `token` (remote mode), replacing the silent
  // server the session starts with.
  void use_remote_engine(const std::string& url, const std::string& token) const;
  // Starts the shell and waits for its tray item; returns the item's bus name.
  std::string start_shell(bool page_check = false);

  GDBusConnection* bus_ = nullptr;
  std::unique_ptr<FakeStatusNotifierWatcher> watcher_;
  std::unique_ptr<FakeNotificationService> notifications_;
  X11Windows windows_;
  SilentServer silent_;
  int engine_port_ = free_port();
  std::filesystem::path home_;
  std::unique_ptr<ShellProcess> shell_;
};

}  // namespace quorvell::testing
