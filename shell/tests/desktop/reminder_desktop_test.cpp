// Reminders reach the desktop through the page the shell shows, against a real engine: one due
// while the main window is hidden arrives as one desktop notification, and one that fired while
// no window was open arrives as a missed reminder once the shell starts and its page connects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/desktop/desktop_session_test.h"

namespace quorvell::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// What `command` printed on its standard output, without the last line end.
std::string output_of(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r"); pipe != nullptr) {
    char chunk[4096];
    for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
    pclose(pipe);
  }
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

class ReminderDesktopTest : public DesktopSessionTest {
 protected:
  void SetUp() override {
    DesktopSessionTest::SetUp();
    const char* engine = std::getenv("QUORVELL_ENGINE");
    ASSERT_NE(engine, nullptr);
    engine_ = std::make_unique<ShellProcess>(
        engine, std::vector<std::string>{},
        std::map<std::string, std::string>{{"QUORVELL_HOME", (home_ / "engine").string()},
                                           {"QUORVELL_HOST", "127.0.0.1"},
                                           {"QUORVELL_PORT", std::to_string(engine_port_)},
                                           {"QUORVELL_WEB_DIST_DIR", (home_ / "no-page").string()}});
    ASSERT_TRUE(eventually([&] { return run_command("curl -fs -o /dev/null " + url() + "/api/v1/health") == 0; }))
        << "the engine did not answer";
    std::ifstream(home_ / "engine" / "auth.token") >> token_;
    ASSERT_FALSE(token_.empty());
    use_remote_engine(url(), token_);
  }

  void TearDown() override {
    shell_.reset();
    engine_.reset();
    DesktopSessionTest::TearDown();
  }

  // The page asks in Chinese, so what the engine says comes in Chinese.
  [[nodiscard]] std::map<std::string, std::string> environment() const override {
    auto values = DesktopSessionTest::environment();
    values["LANGUAGE"] = "zh_CN";
    return values;
  }

  [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(engine_port_); }

  // The engine's answer to an authenticated request; `body` makes it a POST.
  [[nodiscard]] std::string engine_call(const std::string& path, const std::string& body = "") const {
    std::string command = "curl -fsS -H 'Authorization: Bearer " + token_ + "' -H 'Content-Type: application/json'";
    if (!body.empty()) command += " -d '" + body + "'";
    return output_of(command + " " + url() + "/api/v1" + path);
  }

  // Adds a reminder due `delay` from now; returns its id.
  [[nodiscard]] std::string add_reminder(const std::string& title, const std::string& body, seconds delay) const {
    const std::string due = output_of("date --iso-8601=seconds -d '+" + std::to_string(delay.count()) + " seconds'");
    const std::string created = engine_call(
        "/reminders", R"({"title": ")" + title + R"(", "body": ")" + body +
                          R"(", "trigger_type": "once", "status": "active", "trigger_at": ")" + due + R"("})");
    return output_of("printf '%s' '" + created + "' | python3 -c 'import json, sys; print(json.load(sys.stdin)[\"id\"])'");
  }

  [[nodiscard]] std::string status_of(const std::string& id) const {
    return output_of("printf '%s' '" + engine_call("/reminders/" + id) +
                     "' | python3 -c 'import json, sys; print(json.load(sys.stdin)[\"status\"])'");
  }

  // The connections to the engine open right now, one line each.
  [[nodiscard]] std::set<std::string> open_connections() const {
    std::set<std::string> lines;
    std::istringstream listing(
        output_of("ss -tnH state established '( sport = :" + std::to_string(engine_port_) + " )'"));
    for (std::string line; std::getline(listing, line);) lines.insert(line);
    return lines;
  }

  // True once a connection to the engine stays open: the page's event socket does, while a
  // request (the page's or this test's) may be seen open for a moment and then close.
  [[nodiscard]] bool page_connected() const {
    const auto before = open_connections();
    if (before.empty()) return false;
    settle(milliseconds(500));
    return std::ranges::any_of(open_connections(), [&](const std::string& line) { return before.contains(line); });
  }

  // The notifications received with this summary.
  [[nodiscard]] std::vector<ReceivedNotification> received(const std::string& summary) const {
    std::vector<ReceivedNotification> found;
    for (const auto& note : notifications_->received()) {
      if (note.summary == summary) found.push_back(note);
    }
    return found;
  }

  std::unique_ptr<ShellProcess> engine_;
  std::string token_;
};

TEST_F(ReminderDesktopTest, ADueReminderArrivesOnceWhileTheMainWindowIsHidden) {
  ASSERT_FALSE(start_shell().empty());
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  windows_.request_close(kMainTitle);
  ASSERT_TRUE(eventually([&] { return !windows_.shown(kMainTitle); }));
  ASSERT_TRUE(eventually([&] { return page_connected(); })) << "the page never connected to the engine";

  const auto due = std::chrono::steady_clock::now() + seconds(3);
  const std::string id = add_reminder("交房租", "今晚之前转账", seconds(3));
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(eventually([&] { return !received("交房租").empty(); }, seconds(30)))
      << "no notification; the reminder is " << status_of(id);
  // How late the hidden window's page passed it on (the engine fires within its second).
  std::cout << "notification "
            << std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - due).count()
            << " ms after the due time\n";
  EXPECT_EQ(received("交房租").front().body, "今晚之前转账");
  EXPECT_EQ(status_of(id), "fired");
  settle(milliseconds(2000));
  EXPECT_EQ(received("交房租").size(), 1u);
}

TEST_F(ReminderDesktopTest, AReminderThatFiredWithNoWindowOpenArrivesAsMissedOnceTheShellConnects) {
  const std::string id = add_reminder("取快递", "", seconds(1));
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(eventually([&] { return status_of(id) == "fired"; }, seconds(30)));

  ASSERT_FALSE(start_shell().empty());
  ASSERT_TRUE(eventually([&] { return !received("错过的提醒：取快递").empty(); }, seconds(30)));
  EXPECT_TRUE(received("错过的提醒：取快递").front().body.starts_with("原定时间："))
      << received("错过的提醒：取快递").front().body;
  settle(milliseconds(2000));
  EXPECT_EQ(received("错过的提醒：取快递").size(), 1u);
}

}  // namespace
}  // namespace quorvell::testing
