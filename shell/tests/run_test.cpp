/*
 * Tests for the shell's start-up and run loop on a headless backend. make_shell builds the app
 * with build_shell and keeps a raw pointer to the backend it handed over. A test can then post
 * work onto the loop and fire close and reopen events, and it inspects windows and request logs
 * once run_shell returns. Most tests queue their actions before request_exit and expect the loop
 * to handle all of them before it ends. Other tests cover start_shell's exit statuses and
 * messages, duplicate state registration, where setup falls relative to Ready, and the manifest
 * thread's stack.
 */
#include "run/run.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include "daemon_health/sidecar_state.h"
#include "headless_app.h"
#include "run/manifest_thread.h"

namespace quorvell {
namespace {

using platform::HeadlessBackend;
using platform::RunEventKind;

// Pairs the app with its backend. Once ownership moves into build_shell, this pointer is the only
// way left to reach the backend.
struct Shell {
  HeadlessBackend* backend;
  platform::App app;
};

// Throws the build error as std::runtime_error, so a failed build ends the test instead of leaving
// it without an app. Tests that need a missing window pass an edited copy of the default config.
Shell make_shell(platform::AppConfig config = testing_support::two_window_config()) {
  auto backend = std::make_unique<HeadlessBackend>();
  // Taken before the move below, which leaves backend empty.
  auto* raw = backend.get();
  auto app = build_shell(std::move(backend), std::move(config));
  if (!app) throw std::runtime_error(app.error());
  return {raw, *app};
}

TEST(ShellWindows, CloseRequestsHideTheShellWindowsAndCloseOthers) {
  Shell shell = make_shell();
  // Quick-capture starts hidden, so it is shown first; otherwise the check that its close request
  // hides it would pass without anything happening.
  shell.backend->post([&] { ASSERT_TRUE(shell.app.get_window("quick-capture")->show()); });
  // The close request for "other" is expected to destroy that window, while the two shell windows
  // are only hidden.
  for (const char* label : {"main", "quick-capture", "other"}) {
    shell.backend->fire_close_request(label);
  }
  shell.app.request_exit(0);
  ASSERT_EQ(run_shell(shell.app), 0);

  for (const char* label : {"main", "quick-capture"}) {
    auto window = shell.backend->window(label);
    ASSERT_TRUE(window) << label << " must survive its close request";
    EXPECT_FALSE(window->visible()) << label;
  }
  EXPECT_FALSE(shell.backend->window("other"));
}

TEST(ShellWindows, FailingToHideIsIgnored) {
  Shell shell = make_shell();
  // The hide failure is armed on the loop, after the windows exist. The close request must then
  // neither end the run with an error nor close main.
  shell.backend->post([&] { shell.backend->window("main")->fail("hide", "no surface"); });
  shell.backend->fire_close_request("main");
  shell.app.request_exit(0);
  ASSERT_EQ(run_shell(shell.app), 0);
  EXPECT_TRUE(shell.backend->window("main"));
}

TEST(ShellRunEvents, ReopenShowsRestoresAndFocusesTheMainWindow) {
  Shell shell = make_shell();
  shell.backend->post([&] {
    auto main = shell.backend->window("main");
    // Minimised and hidden first, so show, unminimize and set_focus each have something to undo.
    main->minimize();
    (void)main->hide();
  });
  shell.backend->fire_reopen({"quorvell-desktop"});
  shell.app.request_exit(0);
  ASSERT_EQ(run_shell(shell.app), 0);
  auto main = shell.backend->window("main");
  EXPECT_TRUE(main->visible());
  EXPECT_FALSE(main->minimized());
  EXPECT_TRUE(main->focused());
  // Only the last three requests are compared, because the log also holds the minimize and hide
  // made above.
  std::vector<std::string> tail(main->requests().end() - 3, main->requests().end());
  EXPECT_EQ(tail, (std::vector<std::string>{"show", "unminimize", "set_focus"}));
}

TEST(ShellRunEvents, ReopenWithoutAMainWindowDoesNothing) {
  auto config = testing_support::two_window_config();
  // Removing the first entry leaves the config with no "main" window, so the reopen must do
  // nothing and the run must still return 0.
  config.windows.erase(config.windows.begin());
  Shell shell = make_shell(config);
  shell.backend->fire_reopen();
  shell.app.request_exit(0);
  EXPECT_EQ(run_shell(shell.app), 0);
}

TEST(ShellRunEvents, ExitCodeReachesTheCallerAfterTheExitEvent) {
  Shell shell = make_shell();
  // The code passed to request_exit is what run_shell returns, and it comes back only after Exit
  // has been delivered last.
  shell.app.request_exit(3);
  EXPECT_EQ(run_shell(shell.app), 3);
  EXPECT_EQ(shell.backend->delivered_run_events(),
            (std::vector<RunEventKind>{RunEventKind::Ready, RunEventKind::ExitRequested,
                                       RunEventKind::Exit}));
}

TEST(ShellBuild, RegistersTheFacilitiesAndTheEngineSlot) {
  Shell shell = make_shell();
  EXPECT_TRUE(shell.app.state<daemon_health::SidecarState>());
  EXPECT_TRUE(shell.app.notifier());
  EXPECT_TRUE(shell.app.global_shortcuts());
  shell.app.request_exit(0);
  EXPECT_EQ(run_shell(shell.app), 0);
}

TEST(ShellBuild, AWindowThatCannotBeCreatedStopsStartUpWithTheMessage) {
  auto backend = std::make_unique<HeadlessBackend>();
  // build_shell still succeeds here. The failure only shows once run_shell starts, which then
  // prints the message and returns 1.
  backend->fail_window_creation("no display");
  auto app = build_shell(std::move(backend), testing_support::two_window_config());
  ASSERT_TRUE(app);
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_shell(*app), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "error while building Quorvell desktop shell: window 'main': no display\n");
}

TEST(ShellStart, ExitStatusAndMessageForEachFailure) {
  auto good_manifest = []() -> std::expected<platform::AppConfig, std::string> {
    return testing_support::two_window_config();
  };
  auto bad_manifest = []() -> std::expected<platform::AppConfig, std::string> {
    return std::unexpected("no /index.html");
  };
  auto no_display = []() -> std::expected<std::unique_ptr<platform::Backend>, std::string> {
    return std::unexpected("cannot open a display");
  };
  auto exiting = []() -> std::expected<std::unique_ptr<platform::Backend>, std::string> {
    auto backend = std::make_unique<HeadlessBackend>();
    // The exit is requested before the backend is handed over, so a start that gets this far
    // returns promptly.
    backend->request_exit(0);
    return backend;
  };
  struct Case {
    ManifestFactory manifest;
    BackendFactory backend;
    int status;
    std::string message;
  };
  // A manifest failure gives 101, a backend failure gives 1, and a clean start gives 0 with
  // nothing on stderr. The failing-manifest case uses the exiting backend, so the loop would end
  // even if the manifest error did not stop start-up.
  const Case cases[] = {
      {bad_manifest, exiting, 101,
       "the generated manifest failed during creation: no /index.html\n"},
      {good_manifest, no_display, 1,
       "error while building Quorvell desktop shell: cannot open a display\n"},
      {good_manifest, exiting, 0, ""},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(start_shell(c.manifest, c.backend), c.status);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
  }
}

TEST(AppState, RegisteringATypeTwiceStopsTheProcess) {
  struct Slot {};
  platform::Builder builder(std::make_unique<HeadlessBackend>());
  builder.manage(std::make_shared<Slot>());
  // EXPECT_DEATH runs the second manage in a child process, which must abort with this message.
  EXPECT_DEATH(builder.manage(std::make_shared<Slot>()), "is already being managed");
}

TEST(AppSetup, AFailedSetupStopsStartUpBeforeAnyEventIsHandled) {
  std::vector<RunEventKind> seen;
  auto harness = testing_support::make_headless_app([](platform::Builder& builder) {
    builder.setup([](const platform::App&) -> std::expected<void, std::string> {
      return std::unexpected("tray host refused");
    });
  });
  // The handler records every event it gets. A failing setup must report Stage::Setup with its
  // message and deliver no event at all.
  auto result = harness.app.run(
      [&](const platform::App&, const platform::RunEvent& event) { seen.push_back(event.kind); });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().stage, platform::App::RunFailure::Stage::Setup);
  EXPECT_EQ(result.error().error, "tray host refused");
  EXPECT_TRUE(seen.empty());
}

TEST(AppSetup, RunsOnceBeforeTheHandlerSeesReady) {
  std::vector<std::string> order;
  auto harness = testing_support::make_headless_app([&](platform::Builder& builder) {
    builder.setup([&](const platform::App& app) -> std::expected<void, std::string> {
      // Records whether windows already exist when setup runs. The expected order shows that they
      // do and that setup comes before Ready.
      order.push_back(app.get_window("main") ? "setup with windows" : "setup without windows");
      return {};
    });
  });
  harness.app.request_exit(0);
  auto result = harness.app.run([&](const platform::App&, const platform::RunEvent& event) {
    if (event.kind == RunEventKind::Ready) order.push_back("ready");
  });
  ASSERT_TRUE(result);
  EXPECT_EQ(order, (std::vector<std::string>{"setup with windows", "ready"}));
}

TEST(ManifestThread, BuildsOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack_size = 0;
  auto config =
      make_manifest_on_large_stack([&]() -> std::expected<platform::AppConfig, std::string> {
        // Reads the stack size of the thread the factory runs on; pthread_getattr_np is a GNU
        // extension.
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack_size);
        pthread_attr_destroy(&attributes);
        return platform::AppConfig{};
      });
  EXPECT_TRUE(config);
  EXPECT_GE(stack_size, kManifestStackBytes);
  // The error string from a failing factory must come back unchanged.
  auto failed = make_manifest_on_large_stack(
      []() -> std::expected<platform::AppConfig, std::string> { return std::unexpected("bad"); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "bad");
}

}  // namespace
}  // namespace quorvell
