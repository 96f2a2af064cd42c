// The real quorvell-desktop under Xvfb on a private D-Bus session bus (see CMakeLists.txt): this
// test plays the panel's StatusNotifierWatcher and the desktop's notification service, and
// drives the shell as a user would, through the tray, the hot key and a second launch.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/desktop/desktop_session_test.h"
#include "tests/support/dbus_test_support.h"

namespace quorvell::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The tray item's interface, for both the Menu property and Activate.
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

class TrayDesktopTest : public DesktopSessionTest {
 protected:
  // Delegates to the shared D-Bus test support for the item's tooltip text.
  std::string tooltip(const std::string& item) { return item_tooltip(bus_, item); }

  // The menu's entries in order, read from the path the item names.
  std::vector<std::pair<int, std::string>> menu(const std::string& item) {
    // The Menu property holds the object path of the item's dbusmenu object.
    GVariant* path = get_property(bus_, item, "/StatusNotifierItem", kItemInterface, "Menu");
    if (path == nullptr) return {};
    // Kept because choose sends its Event to this same path right after reading the entries.
    menu_path_ = g_variant_get_string(path, nullptr);
    g_variant_unref(path);
    return menu_entries(bus_, item, menu_path_);
  }

  void choose(const std::string& item, const std::string& label) {
    // The first entry whose label matches exactly receives a "clicked" event with int32 0 as data
    // and timestamp 0.
    for (const auto& [id, text] : menu(item)) {
      if (text != label) continue;
      GVariant* reply = call(bus_, item, menu_path_, "com.canonical.dbusmenu", "Event",
                             g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
      ASSERT_NE(reply, nullptr) << label;
      g_variant_unref(reply);
      return;
    }
    // Reached only when no entry carried `label`.
    FAIL() << "no menu item " << label;
  }

  std::string menu_path_;
};

TEST_F(TrayDesktopTest, TrayShowsStateOffersTheMenuAndCarriesItOut) {
  const std::string item = start_shell();
  ASSERT_FALSE(item.empty());
  // The tooltip the tray starts with, read before the probe of the silent server gives up.
  EXPECT_EQ(tooltip(item), "Quorvell · 后台常驻运行中");
  std::vector<std::string> labels;
  for (const auto& entry : menu(item)) labels.push_back(entry.second);
  // The menu entries' labels in order, including the separator entry.
  EXPECT_EQ(labels, (std::vector<std::string>{"打开主工作台", "快速记录 (Option+Space)",
                                              "separator", "查看守护进程日志", "立即执行数据备份",
                                              "退出界面（后台常驻）"}));
  const std::string unreachable = "Quorvell · 云端不可达 (" + silent_.url() + ")";
  // Once the probe of the silent server runs out of time, the tooltip names that server's URL.
  EXPECT_TRUE(eventually([&] { return tooltip(item) == unreachable; })) << tooltip(item);

  // Closing the main window only hides it; the panel's left click brings it back.
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  windows_.request_close(kMainTitle);
  ASSERT_TRUE(eventually([&] { return !windows_.shown(kMainTitle); }));
  // Activate with (0, 0) is the panel's left click at position 0,0.
  GVariant* reply = call(bus_, item, "/StatusNotifierItem", kItemInterface, "Activate",
                         g_variant_new("(ii)", 0, 0));
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);
  EXPECT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));

  // Choosing the same entry twice shows and then hides the quick-capture window.
  choose(item, "快速记录 (Option+Space)");
  EXPECT_TRUE(eventually([&] { return windows_.shown(kQuickCaptureTitle); }));
  choose(item, "快速记录 (Option+Space)");
  EXPECT_TRUE(eventually([&] { return !windows_.shown(kQuickCaptureTitle); }));

  choose(item, "退出界面（后台常驻）");
  // Quitting must end the process with status 0 within 20 seconds.
  EXPECT_EQ(shell_->wait_exit(seconds(20)), 0);
}

TEST_F(TrayDesktopTest, AltSpaceTogglesTheCentredQuickCaptureWindowWithExactModifiers) {
  ASSERT_FALSE(start_shell().empty());
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));

  // xdotool sends the key press through the X server, as a keyboard would.
  ASSERT_EQ(run_command("xdotool key alt+space"), 0);
  ASSERT_TRUE(eventually([&] { return windows_.shown(kQuickCaptureTitle); }));
  const auto place = windows_.place(kQuickCaptureTitle);
  ASSERT_TRUE(place.has_value());
  // The window's centre must be within 2 px of the screen's: on a 1280-wide screen a 600-wide
  // window at x 340 has its centre at 640.
  EXPECT_NEAR(place->x + place->width / 2, windows_.screen_width() / 2, 2);
  EXPECT_NEAR(place->y + place->height / 2, windows_.screen_height() / 2, 2);

  // Another modifier held, or none: not the shortcut.
  ASSERT_EQ(run_command("xdotool key shift+alt+space"), 0);
  // No change can be awaited, so a fixed pause gives the shell time to react before the window is
  // checked.
  settle(milliseconds(700));
  EXPECT_TRUE(windows_.shown(kQuickCaptureTitle));

  ASSERT_EQ(run_command("xdotool key alt+space"), 0);
  EXPECT_TRUE(eventually([&] { return !windows_.shown(kQuickCaptureTitle); }));
  // A bare space must leave the hidden window hidden.
  ASSERT_EQ(run_command("xdotool key space"), 0);
  settle(milliseconds(700));
  EXPECT_FALSE(windows_.shown(kQuickCaptureTitle));
}

TEST_F(TrayDesktopTest, ASecondLaunchWithTheToggleOptionTogglesQuickCapture) {
  ASSERT_FALSE(start_shell().empty());
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  // The first second launch shows the window, the next hides it.
  for (bool expected_shown : {true, false}) {
    // A second process with the same environment, expected to pass the toggle on and exit.
    ShellProcess second(program(), {"--toggle-quick-capture"}, environment());
    std::optional<int> status;
    ASSERT_TRUE(
        eventually([&] { return (status = second.wait_exit(milliseconds(1))).has_value(); }));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(eventually([&] { return windows_.shown(kQuickCaptureTitle) == expected_shown; }));
  }
  // The first shell keeps running through both second launches.
  EXPECT_TRUE(shell_->running());
}

TEST_F(TrayDesktopTest, APageNotificationReachesTheDesktopsNotificationService) {
  ASSERT_FALSE(start_shell(/*page_check=*/true).empty());
  ASSERT_TRUE(eventually([&] { return !notifications_->received().empty(); }));
  // The first notification received is the one checked.
  const auto& note = notifications_->received().front();
  EXPECT_EQ(note.app_name, "Quorvell");
  EXPECT_EQ(note.summary, "提醒");
  EXPECT_EQ(note.body, "交水电费");
  EXPECT_EQ(note.sound_name, "message-new-instant");
}

TEST_F(TrayDesktopTest, APageLinkReachesXdgOpenAsOneTrimmedArgument) {
  ASSERT_FALSE(start_shell(/*page_check=*/true).empty());
  const fs::path record = home_ / "opened-links";
  ASSERT_TRUE(eventually([&] { return fs::exists(record); }));
  std::vector<std::string> lines;
  // Rereads the whole file each try, since it may exist before both lines are written.
  ASSERT_TRUE(eventually([&] {
    lines.clear();
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines.size() == 2;
  }));
  // The second line keeps the space, the ampersand and the unexpanded $HOME.
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "https://example.com/a b?q=1&r=$HOME"}));
}

// The same desktop with openbox managing the windows. Like most desktops, openbox holds Alt+Space
// (for its window menu), so the shell cannot have it.
class OpenboxDesktopTest : public TrayDesktopTest {
 protected:
  void SetUp() override {
    TrayDesktopTest::SetUp();
    // Started after the base SetUp so it manages the shell's X display with the same environment.
    openbox_ = std::make_unique<ShellProcess>("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"},
                                              environment());
    // Once the root window's _NET_SUPPORTED lists _NET_ACTIVE_WINDOW, openbox is taken as running.
    ASSERT_TRUE(eventually([] {
      return run_command("xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW") == 0;
    })) << "openbox did not start";
  }

  void TearDown() override {
    // The shell ends in the base TearDown while openbox still runs.
    TrayDesktopTest::TearDown();
    openbox_.reset();
  }

  // Keeps the remote connection of the fixture and adds the quick-capture key.
  void choose_key(const std::string& accelerator) {
    // Replaces the whole config file, so it must run before start_shell to take effect.
    std::ofstream(config_file()) << R"({"mode": "remote", "remote_url": ")" << silent_.url()
                                 << R"(", "quick_capture_shortcut": ")" << accelerator << R"("})";
  }

  [[nodiscard]] fs::path config_file() const { return home_ / ".quorvell" / "desktop_config.json"; }

  [[nodiscard]] std::string quick_capture_item(const std::string& item) {
    for (const auto& [id, text] : menu(item)) {
      // A prefix match, since the part after the label names the current key.
      if (text.starts_with("快速记录")) return text;
    }
    return "";
  }

  // Presses `keys` and waits until the quick-capture window is shown or hidden as expected.
  bool press_toggles(const std::string& keys, bool shown_after) {
    // If xdotool fails, no wait happens and the result is false.
    return run_command("xdotool key " + keys) == 0 &&
           eventually([&] { return windows_.shown(kQuickCaptureTitle) == shown_after; });
  }

  std::unique_ptr<ShellProcess> openbox_;
};

TEST_F(OpenboxDesktopTest, ATakenKeyIsToldOnceAndTheTrayShowsThatNoneIsSet) {
  const std::string item = start_shell();
  ASSERT_FALSE(item.empty());
  // Under openbox Alt+Space is taken, so the shell reports that with one notification.
  ASSERT_TRUE(eventually([&] { return !notifications_->received().empty(); }));
  const auto note = notifications_->received().front();
  EXPECT_EQ(note.app_name, "Quorvell");
  EXPECT_EQ(note.summary, "Quorvell");
  EXPECT_TRUE(note.body.starts_with("快捷键 Alt+Space 已被桌面占用或无法使用")) << note.body;
  EXPECT_NE(note.body.find("quorvell-desktop --toggle-quick-capture"), std::string::npos) << note.body;
  // The quick-capture entry shows that no key is set.
  EXPECT_EQ(quick_capture_item(item), "快速记录 (未设置快捷键)");
  // The command a user binds in the desktop's own settings still toggles the window.
  ShellProcess toggle(program(), {"--toggle-quick-capture"}, environment());
  EXPECT_TRUE(eventually([&] { return windows_.shown(kQuickCaptureTitle); }));
  settle(milliseconds(1000));
  // Still one: the toggle launch must not notify again.
  EXPECT_EQ(notifications_->received().size(), 1u);
}

TEST_F(OpenboxDesktopTest, AFreeKeyChosenInTheSettingTogglesQuickCapture) {
  // Ctrl+Alt+K is a key openbox leaves free.
  choose_key("<Control><Alt>k");
  const std::string item = start_shell();
  ASSERT_FALSE(item.empty());
  EXPECT_EQ(quick_capture_item(item), "快速记录 (Ctrl+Alt+K)");
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  EXPECT_TRUE(press_toggles("ctrl+alt+k", true));
  EXPECT_TRUE(press_toggles("ctrl+alt+k", false));
  // A key that registered gives no notification.
  EXPECT_TRUE(notifications_->received().empty());
}

TEST_F(OpenboxDesktopTest, ThePageSwitchesKeysLiveRefusesATakenOneAndARestartKeepsTheChoice) {
  ASSERT_FALSE(start_shell(/*page_check=*/true).empty());
  const auto outcome = [&]() -> std::optional<ReceivedNotification> {
    for (const auto& note : notifications_->received()) {
      // The page's check reports its outcome as a notification with this summary.
      if (note.summary == "hot key") return note;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(eventually([&] { return outcome().has_value(); }));
  const std::string body = outcome()->body;
  // The outcome names the local engine on this fixture's port.
  EXPECT_NE(body.find(R"("local_url":"http://127.0.0.1:)" + std::to_string(engine_port_) + "\""),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(R"("free":{"resolved":{"quick_capture_shortcut":"<Control><Alt>j","quick_capture_shortcut_active":true}})"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(R"("taken":{"rejected":"快捷键 Alt+Space 无法注册：)"), std::string::npos) << body;
  std::ostringstream saved;
  // Reads the whole saved config to check that the chosen key was written.
  saved << std::ifstream(config_file()).rdbuf();
  EXPECT_NE(saved.str().find(R"("quick_capture_shortcut": "<Control><Alt>j")"), std::string::npos)
      << saved.str();

  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  EXPECT_TRUE(press_toggles("ctrl+alt+j", true));
  EXPECT_TRUE(press_toggles("ctrl+alt+j", false));

  // A new start registers the saved key without a word.
  shell_.reset();
  const std::size_t told = notifications_->received().size();
  // Counts taken before the restart, so only what the new shell adds is compared.
  const std::size_t items = watcher_->items().size();
  shell_ = std::make_unique<ShellProcess>(program(), std::vector<std::string>{}, environment());
  ASSERT_TRUE(eventually([&] { return watcher_->items().size() > items; }));
  // The newest registered item belongs to the restarted shell.
  const std::string item = watcher_->items().back();
  EXPECT_EQ(quick_capture_item(item), "快速记录 (Ctrl+Alt+J)");
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  EXPECT_TRUE(press_toggles("ctrl+alt+j", true));
  // The restart added no notification.
  EXPECT_EQ(notifications_->received().size(), told);
}

}  // namespace
}  // namespace quorvell::testing
