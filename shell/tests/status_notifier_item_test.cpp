/*
 * Tests the StatusNotifierItem and DbusMenu D-Bus exports over a private session bus. item_side_
 * is the connection the item serves on, and panel_side_ is a second connection acting as the
 * desktop panel, where a fake watcher runs. Both ends live in this process, so every check calls
 * from the panel side and pumps the main context until a reply or condition arrives. Registration,
 * signals and menu events are all asynchronous.
 */
#include "platform/gtk/status_notifier_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/dbus_menu.h"
#include "tests/support/dbus_test_support.h"
#include "tests/support/fake_status_notifier_watcher.h"
#include "tests/support/private_session_bus.h"

namespace quorvell::platform {
namespace {

using testing::call;
using testing::get_property;
using testing::pump_until;

constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

class StatusNotifierItemTest : public ::testing::Test {
 protected:
  // An ASSERT here stops the test before its body runs, so later steps can rely on both
  // connections.
  void SetUp() override {
    item_side_ = testing::private_session_bus();
    panel_side_ = testing::connect_private_session_bus();
    ASSERT_NE(item_side_, nullptr);
    ASSERT_NE(panel_side_, nullptr);
  }
  void TearDown() override {
    // Only panel_side_ is released; the fixture leaves item_side_ alone.
    if (panel_side_ != nullptr) g_object_unref(panel_side_);
  }

  // Builds a 1×1 item whose menu sits at /MenuBar. A creation failure is recorded with its message
  // and nullptr is returned.
  std::unique_ptr<StatusNotifierItem> make_item(
      std::function<void(SniActivation, int, int)> on_activation = {}) {
    auto item = StatusNotifierItem::create(item_side_,
                                           {.id = "quorvell-tray",
                                            .title = "Quorvell",
                                            .tooltip = "Quorvell · 后台常驻运行中",
                                            .icon = sni_pixmap_from_rgba(1, 1, {10, 20, 30, 255}),
                                            .menu_path = "/MenuBar",
                                            .on_activation = std::move(on_activation),
                                            .on_watcher = {}});
    EXPECT_TRUE(item.has_value()) << item.error();
    return item ? std::move(*item) : nullptr;
  }

  GDBusConnection* item_side_ = nullptr;  // the shared connection, as the shell's
  GDBusConnection* panel_side_ = nullptr;
};

TEST_F(StatusNotifierItemTest, RegistersWithTheWatcherAndServesTooltipIconAndMenuPath) {
  testing::FakeStatusNotifierWatcher watcher(panel_side_);
  auto item = make_item();
  // Registration happens asynchronously, so the watcher is polled until the item's bus name
  // arrives.
  ASSERT_TRUE(pump_until([&] { return !watcher.items().empty(); }));
  EXPECT_EQ(watcher.items().front(), item->bus_name());
  EXPECT_EQ(testing::item_tooltip(panel_side_, item->bus_name()), "Quorvell · 后台常驻运行中");

  GVariant* menu =
      get_property(panel_side_, item->bus_name(), "/StatusNotifierItem", kItemInterface, "Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(g_variant_get_string(menu, nullptr), "/MenuBar");
  g_variant_unref(menu);

  GVariant* icons = get_property(panel_side_, item->bus_name(), "/StatusNotifierItem",
                                 kItemInterface, "IconPixmap");
  ASSERT_NE(icons, nullptr);
  ASSERT_EQ(g_variant_n_children(icons), 1u);
  gint32 width = 0;
  gint32 height = 0;
  GVariant* bytes = nullptr;
  // Each pixmap is a width, a height and a byte array; exactly one pixmap is expected.
  g_variant_get_child(icons, 0, "(ii@ay)", &width, &height, &bytes);
  gsize size = 0;
  // An element size of 1 reads the pixmap as raw bytes.
  const auto* argb = static_cast<const guint8*>(g_variant_get_fixed_array(bytes, &size, 1));
  // RGBA 10,20,30,255 travels as ARGB in network byte order.
  EXPECT_EQ(std::vector<guint8>(argb, argb + size), (std::vector<guint8>{255, 10, 20, 30}));
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
  g_variant_unref(bytes);
  g_variant_unref(icons);
}

TEST_F(StatusNotifierItemTest, TooltipChangeIsAnnouncedAndRead) {
  testing::FakeStatusNotifierWatcher watcher(panel_side_);
  auto item = make_item();
  int announcements = 0;
  // Subscribed on the panel side, so the counter only moves when the signal crosses the bus.
  guint subscription = g_dbus_connection_signal_subscribe(
      panel_side_, item->bus_name().c_str(), kItemInterface, "NewToolTip", "/StatusNotifierItem",
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      +[](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
          gpointer count) { ++*static_cast<int*>(count); },
      &announcements, nullptr);
  pump_until([] { return false; }, std::chrono::milliseconds(50));  // let the match rule settle

  item->set_tooltip("Quorvell · 本机引擎在线 (127.0.0.1:18790)");
  // Exactly one NewToolTip signal is expected per change, and the ToolTip property must read back
  // the new text.
  EXPECT_TRUE(pump_until([&] { return announcements == 1; }));
  EXPECT_EQ(testing::item_tooltip(panel_side_, item->bus_name()),
            "Quorvell · 本机引擎在线 (127.0.0.1:18790)");
  g_dbus_connection_signal_unsubscribe(panel_side_, subscription);
}

TEST_F(StatusNotifierItemTest, PanelClicksReachTheHandlerAsActivations) {
  testing::FakeStatusNotifierWatcher watcher(panel_side_);
  std::vector<std::tuple<SniActivation, int, int>> seen;
  auto item = make_item([&](SniActivation kind, int x, int y) { seen.emplace_back(kind, x, y); });
  const struct {
    const char* method;
    SniActivation expected;
  } cases[] = {{"Activate", SniActivation::primary},
               {"SecondaryActivate", SniActivation::secondary},
               {"ContextMenu", SniActivation::context_menu}};
  for (const auto& c : cases) {
    std::string error;
    // Each method is sent coordinates 12, 34, and the handler must have seen them by the time the
    // reply arrives.
    GVariant* reply = call(panel_side_, item->bus_name(), "/StatusNotifierItem", kItemInterface,
                           c.method, g_variant_new("(ii)", 12, 34), &error);
    ASSERT_NE(reply, nullptr) << c.method << ": " << error;
    g_variant_unref(reply);
    ASSERT_FALSE(seen.empty()) << c.method;
    EXPECT_EQ(seen.back(), std::make_tuple(c.expected, 12, 34)) << c.method;
  }
  // One activation per call, with none extra.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(StatusNotifierItemTest, RegistersWhenAWatcherAppearsLater) {
  // Checked from the item's side before any watcher exists. The item is still created and must
  // register once the watcher appears.
  EXPECT_FALSE(status_notifier_watcher_present(item_side_));
  auto item = make_item();
  // The condition is always false, so this just runs the loop for 100 ms before the watcher
  // starts.
  pump_until([] { return false; }, std::chrono::milliseconds(100));
  testing::FakeStatusNotifierWatcher watcher(panel_side_);
  EXPECT_TRUE(status_notifier_watcher_present(item_side_));
  ASSERT_TRUE(pump_until([&] { return !watcher.items().empty(); }));
  EXPECT_EQ(watcher.items().front(), item->bus_name());
}

// Reuses the fixture's two connections.
class DbusMenuTest : public StatusNotifierItemTest {};

TEST_F(DbusMenuTest, ExportsLinesInOrderAndReportsTheChosenIdentifier) {
  std::vector<std::string> chosen;
  DbusMenu menu(
      "/TestMenu",
      {platform::MenuEntry::item("open_main", "打开主工作台"),
       platform::MenuEntry::separator_line(), platform::MenuEntry::item("quit_ui", "退出")},
      [&](const std::string& id) { chosen.push_back(id); });
  // The menu is reached at the unique name of item_side_, not at a well-known name.
  const std::string service = g_dbus_connection_get_unique_name(item_side_);

  std::vector<std::pair<int, std::string>> entries;
  ASSERT_TRUE(pump_until([&] {
    entries = testing::menu_entries(panel_side_, service, "/TestMenu");
    return !entries.empty();
  }));
  std::vector<std::string> shown;
  for (const auto& entry : entries) shown.push_back(entry.second);
  // menu_entries reports a separator by its type, so the middle line reads "separator" rather than
  // a label.
  EXPECT_EQ(shown, (std::vector<std::string>{"打开主工作台", "separator", "退出"}));

  // A "clicked" event on the third entry's id must report that entry's identifier.
  GVariant* reply =
      call(panel_side_, service, "/TestMenu", "com.canonical.dbusmenu", "Event",
           g_variant_new("(isvu)", entries[2].first, "clicked", g_variant_new_int32(0), 0u));
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);
  EXPECT_TRUE(pump_until([&] { return !chosen.empty(); }));
  EXPECT_EQ(chosen, std::vector<std::string>{"quit_ui"});
}

}  // namespace
}  // namespace quorvell::platform
