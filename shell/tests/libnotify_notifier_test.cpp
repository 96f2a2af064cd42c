#include "platform/gtk/libnotify_notifier.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/dbus_test_support.h"
#include "tests/support/fake_notification_service.h"
#include "tests/support/private_session_bus.h"

namespace quorvell::platform {
namespace {

using testing::pump_until;

TEST(LibnotifyNotifier, PostsUnderTheProductNameWithTitleBodyAndSoundHint) {
  ASSERT_NE(testing::private_session_bus(), nullptr);
  GDBusConnection* desktop = testing::connect_private_session_bus();
  ASSERT_NE(desktop, nullptr);
  auto notifier = LibnotifyNotifier::create({"Quorvell", "0.1.0", "com.quorvell.desktop"});
  ASSERT_TRUE(notifier) << notifier.error();

  // With no notification service on the bus, the bus's own error text comes back.
  const auto refused = (*notifier)->show({"t", "b", ""});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("org.freedesktop.Notifications"), std::string::npos)
      << refused.error();

  testing::FakeNotificationService service(desktop);
  pump_until([] { return false; }, std::chrono::milliseconds(100));  // the name change arrives
  // libnotify waits for the service's answer, which this same thread must serve.
  std::expected<void, std::string> shown;
  std::thread sender([&] {
    shown = (*notifier)->show({"提醒", "交水电费", "message-new-instant"});
  });
  EXPECT_TRUE(pump_until([&] { return !service.received().empty(); }));
  sender.join();
  EXPECT_TRUE(shown) << shown.error();
  ASSERT_EQ(service.received().size(), 1u);
  const auto& note = service.received().front();
  EXPECT_EQ(note.app_name, "Quorvell");
  EXPECT_EQ(note.summary, "提醒");
  EXPECT_EQ(note.body, "交水电费");
  EXPECT_EQ(note.sound_name, "message-new-instant");
  g_object_unref(desktop);
}

}  // namespace
}  // namespace quorvell::platform
