/*
 * Tests the global shortcuts made through a desktop portal, using a fake portal on a private
 * session bus. `shell_side` acts as the shell's connection and `desktop` hosts the fake portal.
 * Because the fake portal answers on the test thread, a blocking call from the shell side runs on
 * another thread while pump_until serves the bus here.
 */
#include "platform/gtk/portal_global_shortcuts.h"

#include <gtest/gtest.h>

#include <thread>

#include "headless_app.h"
#include "tests/support/dbus_test_support.h"
#include "tests/support/fake_shortcuts_portal.h"
#include "tests/support/private_session_bus.h"

namespace quorvell::platform {
namespace {

using testing::pump_until;

TEST(PortalTrigger, WritesModifiersAndKeyAsThePortalReadsThem) {
  Shortcut alt_space;
  alt_space.alt = true;
  alt_space.key = "space";
  Shortcut all = alt_space;
  all.control = all.shift = all.super = true;
  // Modifiers come in a fixed order, CTRL, SHIFT, ALT then LOGO, joined by "+" before the key;
  // Super is written LOGO.
  EXPECT_EQ(portal_trigger(alt_space), "ALT+space");
  EXPECT_EQ(portal_trigger(all), "CTRL+SHIFT+ALT+LOGO+space");
}

TEST(PortalGlobalShortcuts, BindsThroughASessionAndReportsPressAndRelease) {
  GDBusConnection* shell_side = testing::private_session_bus();
  ASSERT_NE(shell_side, nullptr);
  GDBusConnection* desktop = testing::connect_private_session_bus();
  ASSERT_NE(desktop, nullptr);
  // With no portal on the bus yet, the answer is false.
  EXPECT_FALSE(PortalGlobalShortcuts::offered(shell_side));

  auto shell = testing_support::make_headless_app([](Builder&) {});
  {
    testing::FakeShortcutsPortal portal(desktop);
    // The portal lives on this thread, so the question is asked from another.
    bool offered = false;
    // offered() waits on a bus reply that the portal can only give while this thread pumps.
    std::thread asker([&] { offered = PortalGlobalShortcuts::offered(shell_side); });
    pump_until([&] { return offered; }, std::chrono::seconds(3));
    asker.join();
    ASSERT_TRUE(offered);
    PortalGlobalShortcuts shortcuts(shell.app, shell_side);
    Shortcut alt_space;
    alt_space.alt = true;
    alt_space.key = "space";
    std::vector<ShortcutState> seen;
    ASSERT_TRUE(shortcuts.register_shortcut(
        alt_space, [&](const App&, const Shortcut& shortcut, ShortcutState state) {
          EXPECT_EQ(shortcut, alt_space);
          seen.push_back(state);
        }));
    ASSERT_TRUE(pump_until([&] { return !portal.bound().empty(); }));
    EXPECT_EQ(portal.bound().front().id, "ALT+space");
    // The binding's id and its preferred trigger are both the trigger text.
    EXPECT_EQ(portal.bound().front().preferred_trigger, "ALT+space");

    portal.press("ALT+space");
    portal.release("ALT+space");
    // CTRL+x was never bound, so it must not reach the callback.
    portal.press("CTRL+x");
    EXPECT_TRUE(pump_until([&] { return seen.size() >= 2; }));
    // The extra pump gives the CTRL+x signal time to arrive, so the equality below shows it was
    // dropped rather than late.
    pump_until([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(seen, (std::vector<ShortcutState>{ShortcutState::Pressed, ShortcutState::Released}));
  }
  // Released only after the portal's scope ends.
  g_object_unref(desktop);
}

}  // namespace
}  // namespace quorvell::platform
