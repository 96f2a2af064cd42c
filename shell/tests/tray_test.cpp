#include "tray/tray.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "daemon_health/supervisor_env.h"
#include "headless_app.h"
#include "loopback_http_server.h"
#include "platform/headless/headless_backend.h"

namespace quorvell::tray {
namespace {

namespace fs = std::filesystem;
using platform::ButtonState;
using platform::HeadlessBackend;
using platform::MouseButton;
using platform::TrayIconEvent;
using platform::TrayIconEventKind;

using Shell = testing_support::HeadlessApp;

// An application whose set-up builds only the tray (no engine start-up).
Shell make_shell(platform::AppConfig config = testing_support::two_window_config()) {
  return testing_support::make_headless_app(
      [](platform::Builder& builder) { builder.setup(&setup_tray); }, std::move(config));
}

int run_shell(const platform::App& app) {
  auto code = app.run([](const platform::App&, const platform::RunEvent&) {});
  // A run that yields no exit code counts as -1, so tests expecting 0 fail.
  return code ? *code : -1;
}

// Runs `steps` on the loop once set-up has built the tray, then ends the loop after the events
// they posted; returns the loop's exit code.
int run_with_tray(Shell& shell, const std::function<void(platform::HeadlessTray&)>& steps) {
  // This is posted before the loop starts, so it runs only once the loop is running, with the tray
  // already built by set-up.
  shell.backend->post([&] {
    auto tray = shell.backend->tray(std::string(kTrayId));
    ASSERT_TRUE(tray);
    steps(*tray);
    shell.app.request_exit(0);
  });
  return run_shell(shell.app);
}

void hide_main(Shell& shell) {
  // This is queued ahead of run_with_tray's steps, so the main window is already minimised and
  // hidden when those steps run.
  shell.backend->post([&] {
    auto main = shell.backend->window("main");
    main->minimize();
    (void)main->hide();
  });
}

TEST(TraySetup, BuildsTheTrayWithItsIdIconTooltipAndMenu) {
  auto config = testing_support::two_window_config();
  // A 1×1 icon whose four bytes are its RGBA pixel, checked below to reach the tray unchanged.
  config.default_window_icon = platform::Icon{1, 1, {1, 2, 3, 4}};
  Shell shell = make_shell(config);
  ASSERT_EQ(run_with_tray(shell, [](platform::HeadlessTray&) {}), 0);

  auto tray = shell.backend->tray("quorvell-tray");
  ASSERT_TRUE(tray);
  EXPECT_EQ(tray->tooltip(), "Quorvell · 后台常驻运行中");
  ASSERT_TRUE(tray->config().icon.has_value());
  EXPECT_EQ(tray->config().icon->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"open_main", "打开主工作台"},
      {"quick_capture", "快速记录 (Option+Space)"},
      {"", ""},
      {"view_logs", "查看守护进程日志"},
      {"run_backup", "立即执行数据备份"},
      {"quit_ui", "退出界面（后台常驻）"}};
  const auto& menu = tray->config().menu;
  ASSERT_EQ(menu.size(), expected.size());
  for (std::size_t i = 0; i < menu.size(); ++i) {
    // Only index 2 is a separator, and it has an empty id and label; every entry, the separator
    // included, is expected to be enabled.
    EXPECT_EQ(menu[i].separator, i == 2) << i;
    EXPECT_EQ(std::make_pair(menu[i].id, menu[i].label), expected[i]) << i;
    EXPECT_TRUE(menu[i].enabled) << i;
  }
}

TEST(TraySetup, WithoutADefaultIconTheTrayHasNoImage) {
  Shell shell = make_shell();
  ASSERT_EQ(run_with_tray(shell, [](platform::HeadlessTray&) {}), 0);
  EXPECT_FALSE(shell.backend->tray("quorvell-tray")->config().icon.has_value());
}

TEST(TrayMenu, OpenMainShowsRestoresAndFocusesTheMainWindow) {
  Shell shell = make_shell();
  hide_main(shell);
  ASSERT_EQ(run_with_tray(shell, [](auto& tray) { tray.choose_menu_entry("open_main"); }), 0);
  auto main = shell.backend->window("main");
  // The "hide" comes from hide_main, and the next three are show_main_window's requests in its
  // order.
  EXPECT_EQ(main->requests(),
            (std::vector<std::string>{"hide", "show", "unminimize", "set_focus"}));
  EXPECT_TRUE(main->visible() && !main->minimized() && main->focused());
}

TEST(TrayMenu, QuickCaptureTwiceShowsThenHidesTheWindow) {
  Shell shell = make_shell();
  bool shown_after_first = false;
  ASSERT_EQ(run_with_tray(shell,
                          [&](auto& tray) {
                            tray.choose_menu_entry("quick_capture");
                            // The visibility is read later on the loop, after what the first
                            // choice queued; it is expected to be visible then and hidden after
                            // the second choice.
                            shell.backend->post([&] {
                              shown_after_first = shell.backend->window("quick-capture")->visible();
                            });
                            tray.choose_menu_entry("quick_capture");
                          }),
            0);
  EXPECT_TRUE(shown_after_first);
  EXPECT_FALSE(shell.backend->window("quick-capture")->visible());
}

TEST(TrayMenu, QuitEndsTheLoopWithCodeZero) {
  Shell shell = make_shell();
  shell.backend->post([&] { shell.backend->tray("quorvell-tray")->choose_menu_entry("quit_ui"); });
  // Should quit never end the loop, this ends it with another code after a while.
  std::promise<void> ended;
  // The future is moved into the guard. If the loop has not ended within 10 s, the guard requests
  // exit 7, so a quit that never ends the loop fails the check below instead of hanging the test.
  std::thread guard([&, finished = ended.get_future()] {
    if (finished.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
      shell.app.request_exit(7);
    }
  });
  EXPECT_EQ(run_shell(shell.app), 0);
  // Wakes the guard at once so that join does not wait out the 10 s.
  ended.set_value();
  guard.join();
}

TEST(TrayMenu, UnknownIdentifiersDoNothing) {
  Shell shell = make_shell();
  hide_main(shell);
  ASSERT_EQ(run_with_tray(shell,
                          [](auto& tray) {
                            // Matching is exact, so the empty id, the upper-case id, the one with
                            // a trailing space and "separator" all fall through every branch and
                            // both windows stay hidden.
                            for (const char* id : {"", "OPEN_MAIN", "open_main ", "separator"}) {
                              tray.choose_menu_entry(id);
                            }
                          }),
            0);
  EXPECT_FALSE(shell.backend->window("main")->visible());
  EXPECT_FALSE(shell.backend->window("quick-capture")->visible());
}

TEST(TrayIcon, OnlyALeftClickOnReleaseShowsTheMainWindow) {
  const struct {
    TrayIconEvent event;
    bool shows;
  } cases[] = {
      {{TrayIconEventKind::Click, MouseButton::Left, ButtonState::Up}, true},
      {{TrayIconEventKind::Click, MouseButton::Left, ButtonState::Down}, false},
      {{TrayIconEventKind::Click, MouseButton::Right, ButtonState::Up}, false},
      {{TrayIconEventKind::Click, MouseButton::Middle, ButtonState::Up}, false},
      {{TrayIconEventKind::DoubleClick, MouseButton::Left, ButtonState::Up}, false},
      {{TrayIconEventKind::Enter, MouseButton::Left, ButtonState::Up}, false},
      {{TrayIconEventKind::Move, MouseButton::Left, ButtonState::Up}, false},
      {{TrayIconEventKind::Leave, MouseButton::Left, ButtonState::Up}, false},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh shell, because each run ends its loop.
    Shell shell = make_shell();
    hide_main(shell);
    ASSERT_EQ(run_with_tray(shell, [&](auto& tray) { tray.fire_icon_event(c.event); }), 0);
    EXPECT_EQ(shell.backend->window("main")->visible(), c.shows)
        << static_cast<int>(c.event.kind) << "/" << static_cast<int>(c.event.button) << "/"
        << static_cast<int>(c.event.state);
  }
}

// Menu actions that reach the engine supervisor: a temporary engine home, a stand-in file
// browser on PATH and a loopback engine.
class TrayEngineActions : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so afterwards pattern holds the path of the directory
    // it created.
    char pattern[] = "/tmp/quorvell-tray-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "bin");
    std::ofstream(root_ / "bin" / "xdg-open")
        << "#!/bin/sh\necho \"$@\" >> " << (root_ / "opened") << "\n";
    fs::permissions(root_ / "bin" / "xdg-open", fs::perms::owner_all);
    saved_path_ = std::getenv("PATH");
    setenv("PATH", ((root_ / "bin").string() + ":" + saved_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    fs::remove_all(root_);
  }

  // The shell with the supervisor pointed at the temporary home and `port` on 127.0.0.1.
  Shell make_engine_shell(std::uint16_t port) {
    // Starts from the process's own environment, then points the engine home, the user home and
    // the local port at this test's values.
    auto env = std::make_shared<daemon_health::SupervisorEnv>(
        daemon_health::SupervisorEnv::from_process());
    env->quorvell_home_var = (root_ / "home").string();
    env->user_home = root_;
    env->local_port = port;
    return testing_support::make_headless_app(
        [env](platform::Builder& builder) { builder.manage(env).setup(&setup_tray); });
  }

  fs::path root_;
  std::string saved_path_;
};

TEST_F(TrayEngineActions, ViewLogsCreatesTheLogsFolderAndOpensIt) {
  Shell shell = make_engine_shell(1);
  ASSERT_EQ(run_with_tray(shell, [](auto& tray) { tray.choose_menu_entry("view_logs"); }), 0);
  // The logs folder did not exist beforehand, so this checks that choosing view_logs creates it.
  EXPECT_TRUE(fs::is_directory(root_ / "home" / "logs"));
  std::vector<std::string> opened;
  // The script runs in its own process, so its output file is polled up to 250 times at 20 ms
  // each, about 5 s in all, until a line appears.
  for (int i = 0; i < 250 && opened.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(root_ / "opened");
    for (std::string line; std::getline(in, line);) opened.push_back(line);
  }
  EXPECT_EQ(opened, std::vector<std::string>{(root_ / "home" / "logs").string()});
}

TEST_F(TrayEngineActions, EachBackupChoiceSendsOneAuthorisedRequest) {
  daemon_health::testing::LoopbackHttpServer engine(
      [](const daemon_health::testing::ReceivedRequest&) {
        return daemon_health::testing::Reply{};
      });
  fs::create_directories(root_ / "home");
  // The token file's contents become the bearer value checked below.
  std::ofstream(root_ / "home" / "auth.token") << "qv_backup";
  Shell shell = make_engine_shell(engine.port());
  ASSERT_EQ(run_with_tray(shell,
                          [](auto& tray) {
                            // Three choices in a row, each of which should send its own request.
                            for (int i = 0; i < 3; ++i) tray.choose_menu_entry("run_backup");
                          }),
            0);
  // The runtime finishes its tasks when the application ends.
  shell.app.runtime().shutdown();
  const auto requests = engine.requests();
  // Exactly three requests, one per choice, so none was merged or dropped.
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/v1/backup/run");
    EXPECT_EQ(request.headers.at("authorization"), "Bearer qv_backup");
  }
}

}  // namespace
}  // namespace quorvell::tray
