// The real quorvell-desktop under Xvfb on a private D-Bus session bus (see CMakeLists.txt): this
// test plays the panel's StatusNotifierWatcher and the desktop's notification service, and
// drives the shell as a user would, through the tray, the hot key and a second launch.

#include <arpa/inet.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/desktop/shell_process.h"
#include "tests/desktop/x11_windows.h"
#include "tests/support/dbus_test_support.h"
#include "tests/support/fake_notification_service.h"
#include "tests/support/fake_status_notifier_watcher.h"

namespace quorvell::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kMainTitle = "Quorvell";
constexpr const char* kQuickCaptureTitle = "Quorvell Quick Capture";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

// A loopback port that takes connections but never answers, so a health probe of it runs
// into its time limit and the tray keeps its first tooltip meanwhile.
class SilentServer {
 public:
  SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    bind(socket_, reinterpret_cast<sockaddr*>(&address), size);
    listen(socket_, 16);
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  ~SilentServer() { close(socket_); }
  [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int socket_;
  int port_ = 0;
};

// A loopback port that nothing listens on, for an engine the test does not want.
int free_port() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  bind(probe, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  close(probe);
  return ntohs(address.sin_port);
}

// Pumps the main loop (so the watcher and the notification service answer) for a while.
void settle(milliseconds time) {
  pump_until([] { return false; }, time);
}

bool eventually(const std::function<bool()>& done, milliseconds limit = seconds(20)) {
  return pump_until(done, limit);
}

int run_command(const std::string& command) {
  return std::system(command.c_str());
}

class TrayDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under Xvfb";
    ASSERT_NE(std::getenv("QUORVELL_DESKTOP"), nullptr);
    ASSERT_NE(std::getenv("QUORVELL_TRAY_CHECK"), nullptr);
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus_, nullptr) << "run inside dbus-run-session";
    watcher_ = std::make_unique<FakeStatusNotifierWatcher>(bus_);
    notifications_ = std::make_unique<FakeNotificationService>(bus_);
    ASSERT_TRUE(windows_.ok());

    char pattern[] = "/tmp/quorvell-tray-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    fs::create_directories(home_ / ".quorvell");
    fs::create_directories(home_ / "bin");
    fs::create_directories(home_ / "runtime");
    fs::permissions(home_ / "runtime", fs::perms::owner_all);
    // Remote mode towards a server that never answers: no engine is started, and the first
    // tooltip stays until the probe gives up.
    std::ofstream(home_ / ".quorvell" / "desktop_config.json")
        << R"({"mode": "remote", "remote_url": ")" << silent_.url()
        << R"(", "remote_token": "qv_test"})";
    // The link opener: records how many arguments it got and each one on its own line.
    const fs::path opener = home_ / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > "
                          << (home_ / "opened-links") << "\n";
    fs::permissions(opener, fs::perms::owner_all);
  }

  void TearDown() override {
    shell_.reset();
    watcher_.reset();
    notifications_.reset();
    if (bus_ != nullptr) g_object_unref(bus_);
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  // The shell, or with `page_check` the same shell carrying a page that calls the bridge.
  [[nodiscard]] static std::string program(bool page_check = false) {
    return std::getenv(page_check ? "QUORVELL_TRAY_CHECK" : "QUORVELL_DESKTOP");
  }

  [[nodiscard]] std::map<std::string, std::string> environment() const {
    return {{"HOME", home_.string()},
            {"QUORVELL_HOME", (home_ / ".quorvell").string()},
            {"QUORVELL_PORT", std::to_string(engine_port_)},
            {"XDG_CONFIG_HOME", (home_ / "config").string()},
            {"XDG_DATA_HOME", (home_ / "data").string()},
            {"XDG_CACHE_HOME", (home_ / "cache").string()},
            {"XDG_RUNTIME_DIR", (home_ / "runtime").string()},
            {"PATH", (home_ / "bin").string() + ":" + std::getenv("PATH")}};
  }

  // Starts the shell and waits for its tray item; returns the item's bus name.
  std::string start_shell(bool page_check = false) {
    shell_ = std::make_unique<ShellProcess>(program(page_check), std::vector<std::string>{},
                                            environment());
    EXPECT_TRUE(shell_->started());
    EXPECT_TRUE(eventually([&] { return !watcher_->items().empty(); }))
        << "the tray item never registered";
    return watcher_->items().empty() ? std::string() : watcher_->items().front();
  }

  std::string tooltip(const std::string& item) { return item_tooltip(bus_, item); }

  // The menu's entries in order, read from the path the item names.
  std::vector<std::pair<int, std::string>> menu(const std::string& item) {
    GVariant* path = get_property(bus_, item, "/StatusNotifierItem", kItemInterface, "Menu");
    if (path == nullptr) return {};
    menu_path_ = g_variant_get_string(path, nullptr);
    g_variant_unref(path);
    return menu_entries(bus_, item, menu_path_);
  }

  void choose(const std::string& item, const std::string& label) {
    for (const auto& [id, text] : menu(item)) {
      if (text != label) continue;
      GVariant* reply = call(bus_, item, menu_path_, "com.canonical.dbusmenu", "Event",
                             g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
      ASSERT_NE(reply, nullptr) << label;
      g_variant_unref(reply);
      return;
    }
    FAIL() << "no menu item " << label;
  }

  GDBusConnection* bus_ = nullptr;
  std::unique_ptr<FakeStatusNotifierWatcher> watcher_;
  std::unique_ptr<FakeNotificationService> notifications_;
  X11Windows windows_;
  SilentServer silent_;
  int engine_port_ = free_port();
  fs::path home_;
  std::string menu_path_;
  std::unique_ptr<ShellProcess> shell_;
};

TEST_F(TrayDesktopTest, TrayShowsStateOffersTheMenuAndCarriesItOut) {
  const std::string item = start_shell();
  ASSERT_FALSE(item.empty());
  EXPECT_EQ(tooltip(item), "Quorvell · 后台常驻运行中");
  std::vector<std::string> labels;
  for (const auto& entry : menu(item)) labels.push_back(entry.second);
  EXPECT_EQ(labels, (std::vector<std::string>{"打开主工作台", "快速记录 (Option+Space)",
                                              "separator", "查看守护进程日志", "立即执行数据备份",
                                              "退出界面（后台常驻）"}));
  const std::string unreachable = "Quorvell · 云端不可达 (" + silent_.url() + ")";
  EXPECT_TRUE(eventually([&] { return tooltip(item) == unreachable; })) << tooltip(item);

  // Closing the main window only hides it; the panel's left click brings it back.
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  windows_.request_close(kMainTitle);
  ASSERT_TRUE(eventually([&] { return !windows_.shown(kMainTitle); }));
  GVariant* reply = call(bus_, item, "/StatusNotifierItem", kItemInterface, "Activate",
                         g_variant_new("(ii)", 0, 0));
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);
  EXPECT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));

  choose(item, "快速记录 (Option+Space)");
  EXPECT_TRUE(eventually([&] { return windows_.shown(kQuickCaptureTitle); }));
  choose(item, "快速记录 (Option+Space)");
  EXPECT_TRUE(eventually([&] { return !windows_.shown(kQuickCaptureTitle); }));

  choose(item, "退出界面（后台常驻）");
  EXPECT_EQ(shell_->wait_exit(seconds(20)), 0);
}

TEST_F(TrayDesktopTest, AltSpaceTogglesTheCentredQuickCaptureWindowWithExactModifiers) {
  ASSERT_FALSE(start_shell().empty());
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));

  ASSERT_EQ(run_command("xdotool key alt+space"), 0);
  ASSERT_TRUE(eventually([&] { return windows_.shown(kQuickCaptureTitle); }));
  const auto place = windows_.place(kQuickCaptureTitle);
  ASSERT_TRUE(place.has_value());
  EXPECT_NEAR(place->x + place->width / 2, windows_.screen_width() / 2, 2);
  EXPECT_NEAR(place->y + place->height / 2, windows_.screen_height() / 2, 2);

  // Another modifier held, or none: not the shortcut.
  ASSERT_EQ(run_command("xdotool key shift+alt+space"), 0);
  settle(milliseconds(700));
  EXPECT_TRUE(windows_.shown(kQuickCaptureTitle));

  ASSERT_EQ(run_command("xdotool key alt+space"), 0);
  EXPECT_TRUE(eventually([&] { return !windows_.shown(kQuickCaptureTitle); }));
  ASSERT_EQ(run_command("xdotool key space"), 0);
  settle(milliseconds(700));
  EXPECT_FALSE(windows_.shown(kQuickCaptureTitle));
}

TEST_F(TrayDesktopTest, ASecondLaunchWithTheToggleOptionTogglesQuickCapture) {
  ASSERT_FALSE(start_shell().empty());
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  for (bool expected_shown : {true, false}) {
    ShellProcess second(program(), {"--toggle-quick-capture"}, environment());
    std::optional<int> status;
    ASSERT_TRUE(
        eventually([&] { return (status = second.wait_exit(milliseconds(1))).has_value(); }));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(eventually([&] { return windows_.shown(kQuickCaptureTitle) == expected_shown; }));
  }
  EXPECT_TRUE(shell_->running());
}

TEST_F(TrayDesktopTest, APageNotificationReachesTheDesktopsNotificationService) {
  ASSERT_FALSE(start_shell(/*page_check=*/true).empty());
  ASSERT_TRUE(eventually([&] { return !notifications_->received().empty(); }));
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
  ASSERT_TRUE(eventually([&] {
    lines.clear();
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines.size() == 2;
  }));
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "https://example.com/a b?q=1&r=$HOME"}));
}

// The same desktop with openbox managing the windows. Like most desktops, openbox holds Alt+Space
// (for its window menu), so the shell cannot have it.
class OpenboxDesktopTest : public TrayDesktopTest {
 protected:
  void SetUp() override {
    TrayDesktopTest::SetUp();
    openbox_ = std::make_unique<ShellProcess>("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"},
                                              environment());
    ASSERT_TRUE(eventually([] {
      return run_command("xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW") == 0;
    })) << "openbox did not start";
  }

  void TearDown() override {
    TrayDesktopTest::TearDown();
    openbox_.reset();
  }

  // Keeps the remote connection of the fixture and adds the quick-capture key.
  void choose_key(const std::string& accelerator) {
    std::ofstream(config_file()) << R"({"mode": "remote", "remote_url": ")" << silent_.url()
                                 << R"(", "quick_capture_shortcut": ")" << accelerator << R"("})";
  }

  [[nodiscard]] fs::path config_file() const { return home_ / ".quorvell" / "desktop_config.json"; }

  [[nodiscard]] std::string quick_capture_item(const std::string& item) {
    for (const auto& [id, text] : menu(item)) {
      if (text.starts_with("快速记录")) return text;
    }
    return "";
  }

  // Presses `keys` and waits until the quick-capture window is shown or hidden as expected.
  bool press_toggles(const std::string& keys, bool shown_after) {
    return run_command("xdotool key " + keys) == 0 &&
           eventually([&] { return windows_.shown(kQuickCaptureTitle) == shown_after; });
  }

  std::unique_ptr<ShellProcess> openbox_;
};

TEST_F(OpenboxDesktopTest, ATakenKeyIsToldOnceAndTheTrayShowsThatNoneIsSet) {
  const std::string item = start_shell();
  ASSERT_FALSE(item.empty());
  ASSERT_TRUE(eventually([&] { return !notifications_->received().empty(); }));
  const auto note = notifications_->received().front();
  EXPECT_EQ(note.app_name, "Quorvell");
  EXPECT_EQ(note.summary, "Quorvell");
  EXPECT_TRUE(note.body.starts_with("快捷键 Alt+Space 已被桌面占用或无法使用")) << note.body;
  EXPECT_NE(note.body.find("quorvell-desktop --toggle-quick-capture"), std::string::npos) << note.body;
  EXPECT_EQ(quick_capture_item(item), "快速记录 (未设置快捷键)");
  // The command a user binds in the desktop's own settings still toggles the window.
  ShellProcess toggle(program(), {"--toggle-quick-capture"}, environment());
  EXPECT_TRUE(eventually([&] { return windows_.shown(kQuickCaptureTitle); }));
  settle(milliseconds(1000));
  EXPECT_EQ(notifications_->received().size(), 1u);
}

TEST_F(OpenboxDesktopTest, AFreeKeyChosenInTheSettingTogglesQuickCapture) {
  choose_key("<Control><Alt>k");
  const std::string item = start_shell();
  ASSERT_FALSE(item.empty());
  EXPECT_EQ(quick_capture_item(item), "快速记录 (Ctrl+Alt+K)");
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  EXPECT_TRUE(press_toggles("ctrl+alt+k", true));
  EXPECT_TRUE(press_toggles("ctrl+alt+k", false));
  EXPECT_TRUE(notifications_->received().empty());
}

TEST_F(OpenboxDesktopTest, ThePageSwitchesKeysLiveRefusesATakenOneAndARestartKeepsTheChoice) {
  ASSERT_FALSE(start_shell(/*page_check=*/true).empty());
  const auto outcome = [&]() -> std::optional<ReceivedNotification> {
    for (const auto& note : notifications_->received()) {
      if (note.summary == "hot key") return note;
    }
    return std::nullopt;
  };
  ASSERT_TRUE(eventually([&] { return outcome().has_value(); }));
  const std::string body = outcome()->body;
  EXPECT_NE(body.find(R"("local_url":"http://127.0.0.1:)" + std::to_string(engine_port_) + "\""),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(R"("free":{"resolved":{"quick_capture_shortcut":"<Control><Alt>j","quick_capture_shortcut_active":true}})"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find(R"("taken":{"rejected":"快捷键 Alt+Space 无法注册：)"), std::string::npos) << body;
  std::ostringstream saved;
  saved << std::ifstream(config_file()).rdbuf();
  EXPECT_NE(saved.str().find(R"("quick_capture_shortcut": "<Control><Alt>j")"), std::string::npos)
      << saved.str();

  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  EXPECT_TRUE(press_toggles("ctrl+alt+j", true));
  EXPECT_TRUE(press_toggles("ctrl+alt+j", false));

  // A new start registers the saved key without a word.
  shell_.reset();
  const std::size_t told = notifications_->received().size();
  const std::size_t items = watcher_->items().size();
  shell_ = std::make_unique<ShellProcess>(program(), std::vector<std::string>{}, environment());
  ASSERT_TRUE(eventually([&] { return watcher_->items().size() > items; }));
  const std::string item = watcher_->items().back();
  EXPECT_EQ(quick_capture_item(item), "快速记录 (Ctrl+Alt+J)");
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  EXPECT_TRUE(press_toggles("ctrl+alt+j", true));
  EXPECT_EQ(notifications_->received().size(), told);
}

}  // namespace
}  // namespace quorvell::testing
