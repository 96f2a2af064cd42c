/*
 * Tests the quick-capture global shortcut, its toggle and hide commands, and second-launch
 * handling. They run on a headless app whose setup builds the tray first and then registers the
 * shortcut. Work is posted onto the loop and checked after run returns; the local run_shell
 * requests the exit first and turns a failed run into -1. Window request logs are compared from a
 * snapshot taken just before the action, so only the requests that action made are counted.
 */
#include "shortcuts/shortcuts.h"

#include <gtest/gtest.h>

#include "daemon_health/supervisor_env.h"
#include "headless_app.h"
#include "shortcuts/accelerator.h"
#include "platform/headless/headless_backend.h"
#include "run/run.h"
#include "tray/tray.h"

namespace quorvell::shortcuts {
namespace {

using platform::HeadlessBackend;
using platform::ShortcutState;
using Shell = testing_support::HeadlessApp;

// An application whose set-up builds the tray and registers the hot key, as the shell's does,
// with an engine home that holds no desktop_config.json.
Shell make_shell(platform::AppConfig config = testing_support::two_window_config()) {
  auto env = std::make_shared<daemon_health::SupervisorEnv>();
  env->quorvell_home_var = (std::filesystem::temp_directory_path() / "quorvell-no-home").string();
  return testing_support::make_headless_app(
      [env](platform::Builder& builder) {
        builder.manage(env).with_global_shortcuts().setup(
            [](const platform::App& app) -> std::expected<void, std::string> {
              // A tray failure is returned as the setup result, and shortcut registration is then
              // skipped.
              if (auto tray = tray::setup_tray(app); !tray) return tray;
              return register_global_shortcuts(app);
            });
      },
      std::move(config));
}

int run_shell(Shell& shell) {
  shell.app.request_exit(0);
  auto code = shell.app.run([](const platform::App&, const platform::RunEvent&) {});
  // A failed run yields -1, which never equals the 0 the tests expect.
  return code ? *code : -1;
}

std::shared_ptr<platform::HeadlessWindow> quick_capture(const Shell& shell) {
  return shell.backend->window("quick-capture");
}

TEST(GlobalShortcut, RegistersAltSpaceOnlyAndTogglesOnPressOnly) {
  Shell shell = make_shell();
  std::vector<bool> shown;
  // Samples visibility in a later posted task, so each sample sees the state after the press just
  // before it.
  const auto record = [&] {
    shell.backend->post([&] { shown.push_back(quick_capture(shell)->visible()); });
  };
  const platform::Shortcut alt_space = *parse_accelerator("<Alt>space");
  std::vector<platform::Shortcut> registered;
  shell.backend->post([&] {
    registered = shell.backend->global_shortcuts()->registered();
    shell.backend->global_shortcuts()->press(alt_space, ShortcutState::Pressed);
    record();
    shell.backend->global_shortcuts()->press(alt_space, ShortcutState::Released);
    record();
    shell.backend->global_shortcuts()->press(alt_space, ShortcutState::Pressed);
    record();
    // The exit is requested before the three posted samples run, and the expected three entries
    // show that they still run.
    shell.app.request_exit(0);
  });
  ASSERT_EQ(shell.app.run([](const platform::App&, const platform::RunEvent&) {}).value_or(-1), 0);

  platform::Shortcut expected;
  expected.alt = true;
  expected.key = "space";
  EXPECT_EQ(registered, std::vector<platform::Shortcut>{expected});
  // Only presses toggle: the window is shown after the first press, unchanged on release, and
  // hidden on the second press.
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
}

TEST(GlobalShortcut, ARefusedShortcutLeavesStartUpAndTheTrayItemWorking) {
  Shell shell = make_shell();
  // Registration is refused, yet start-up must still succeed and the tray's quick_capture entry
  // must still show the window.
  shell.backend->global_shortcuts()->refuse_with("taken by another program");
  shell.backend->post(
      [&] { shell.backend->tray("quorvell-tray")->choose_menu_entry("quick_capture"); });
  shell.backend->post([&] { shell.app.request_exit(0); });
  ASSERT_EQ(shell.app.run([](const platform::App&, const platform::RunEvent&) {}).value_or(-1), 0);
  EXPECT_TRUE(quick_capture(shell)->visible());
}

TEST(ToggleQuickCapture, ShowsCentredAndFocusedOrHidesByVisibility) {
  // Each case arms at most one failing request. The table shows that a failing request is left out
  // of the log and that the toggle carries on. A failed visibility query counts as hidden, a
  // failed centre or show is skipped, and a failed hide leaves the window shown.
  const struct {
    const char* name;
    bool shown_before;
    const char* failing;  // a window request that fails, or nullptr
    std::vector<std::string> requests;
    bool shown_after;
  } cases[] = {
      {"hidden", false, nullptr, {"center", "show", "set_focus"}, true},
      {"shown", true, nullptr, {"hide"}, false},
      {"query fails", true, "is_visible", {"center", "show", "set_focus"}, true},
      {"centre fails", false, "center", {"show", "set_focus"}, true},
      {"show fails", false, "show", {"center", "set_focus"}, false},
      {"hide fails", true, "hide", {}, true},
  };
  for (const auto& c : cases) {
    // A fresh shell per case, so failures and logs from one case cannot leak into the next.
    Shell shell = make_shell();
    std::vector<std::string> before;
    shell.backend->post([&] {
      auto window = quick_capture(shell);
      if (c.shown_before) (void)window->show();
      if (c.failing != nullptr) window->fail(c.failing, "refused");
      // The snapshot is taken after the setup show and fail, so only the toggle's own requests are
      // compared.
      before = window->requests();
      toggle_quick_capture(shell.app);
    });
    ASSERT_EQ(run_shell(shell), 0) << c.name;
    const auto& all = quick_capture(shell)->requests();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before.size()), all.end()),
              c.requests)
        << c.name;
    EXPECT_EQ(quick_capture(shell)->visible(), c.shown_after) << c.name;
  }
}

TEST(ToggleQuickCapture, WithoutTheWindowNothingHappens) {
  auto config = testing_support::two_window_config();
  // Erasing the second entry removes quick-capture and leaves main. The toggle must touch nothing,
  // and the hide command still answers null rather than an error.
  config.windows.erase(config.windows.begin() + 1);
  Shell shell = make_shell(config);
  shell.backend->post([&] {
    toggle_quick_capture(shell.app);
    EXPECT_EQ(hide_quick_capture_command(shell.app), nlohmann::json(nullptr));
  });
  EXPECT_EQ(run_shell(shell), 0);
  EXPECT_TRUE(shell.backend->window("main")->requests().empty());
}

TEST(HideQuickCapture, HidesOrAnswersTheFailure) {
  Shell shell = make_shell();
  commands::CommandResult hidden;
  commands::CommandResult refused;
  shell.backend->post([&] {
    auto window = quick_capture(shell);
    (void)window->show();
    // Success answers JSON null. After hide is made to fail, the command returns the window's
    // message as the error instead.
    hidden = hide_quick_capture_command(shell.app);
    window->fail("hide", "the window has no surface");
    refused = hide_quick_capture_command(shell.app);
  });
  ASSERT_EQ(run_shell(shell), 0);
  EXPECT_EQ(hidden, nlohmann::json(nullptr));
  EXPECT_EQ(refused, std::unexpected(std::string("the window has no surface")));
  EXPECT_FALSE(quick_capture(shell)->visible());
}

TEST(SecondLaunch, TheToggleOptionTogglesQuickCaptureAndAPlainLaunchShowsTheMainWindow) {
  Shell shell = make_shell();
  std::vector<bool> shown;
  const auto reopen = [&](std::vector<std::string> arguments) {
    // The arguments are captured by value because the task runs after reopen has returned.
    shell.backend->post([&, arguments] {
      handle_run_event(shell.app, {platform::RunEventKind::Reopen, 0, arguments});
      shown.push_back(quick_capture(shell)->visible());
    });
  };
  shell.backend->post([&] { (void)shell.backend->window("main")->hide(); });
  reopen({"quorvell-desktop", "--toggle-quick-capture"});
  reopen({"quorvell-desktop", "--toggle-quick-capture"});
  ASSERT_EQ(run_shell(shell), 0);
  // Two toggling reopens show and then hide quick-capture, and main stays hidden throughout.
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  EXPECT_FALSE(shell.backend->window("main")->visible());
}

TEST(SecondLaunch, WithoutTheOptionShowsTheMainWindowOnly) {
  Shell shell = make_shell();
  shell.backend->post([&] {
    (void)shell.backend->window("main")->hide();
    handle_run_event(shell.app, {platform::RunEventKind::Reopen, 0, {"quorvell-desktop"}});
  });
  ASSERT_EQ(run_shell(shell), 0);
  EXPECT_TRUE(shell.backend->window("main")->visible());
  EXPECT_FALSE(quick_capture(shell)->visible());
}

}  // namespace
}  // namespace quorvell::shortcuts
