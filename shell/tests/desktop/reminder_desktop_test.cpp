// Reminders reach the desktop through the page the shell shows, against a real engine: one due
// while the main window is hidden arrives as one desktop notification, and one that fired while
// no window was open arrives as a missed reminder once the shell starts and its page connects.

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/desktop/engine_desktop_test.h"

namespace quorvell::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class ReminderDesktopTest : public EngineDesktopTest {
 protected:
  // The page asks in Chinese, so what the engine says comes in Chinese.
  [[nodiscard]] std::map<std::string, std::string> environment() const override {
    auto values = DesktopSessionTest::environment();
    values["LANGUAGE"] = "zh_CN";
    return values;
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

  // The notifications received with this summary.
  [[nodiscard]] std::vector<ReceivedNotification> received(const std::string& summary) const {
    std::vector<ReceivedNotification> found;
    for (const auto& note : notifications_->received()) {
      if (note.summary == summary) found.push_back(note);
    }
    return found;
  }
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
