/*
 * Wires the shell together and runs it. start_shell makes the manifest on the large-stack thread,
 * then the backend, then the App through build_shell, which installs the sidecar and quick-capture
 * state, notifications, global shortcuts, the command dispatcher, setup_shell and
 * handle_window_event. run_shell then runs the loop with handle_run_event. Each stage that fails
 * prints its error and returns an exit status instead of going on.
 */
#include "run/run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "commands/command_table.h"
#include "daemon_health/lifecycle.h"
#include "daemon_health/sidecar_state.h"
#include "manifest/manifest.h"
#include "platform/default_backend.h"
#include "run/manifest_thread.h"
#include "shortcuts/quick_capture_key.h"
#include "shortcuts/shortcuts.h"
#include "tray/tray.h"

namespace quorvell {

namespace {

// Exit status of a manifest that could not be made.
constexpr int kManifestFailureStatus = 101;

}  // namespace

std::expected<void, std::string> setup_shell(const platform::App& app) {
  // build_shell requests notifications with with_notifications; if the facility is still missing,
  // the process aborts instead of reporting a setup error.
  if (!app.notifier()) {
    std::fprintf(stderr, "the notification facility is not registered\n");
    std::abort();
  }
  // A tray failure ends setup with its error, so neither the shortcut nor the engine start-up is
  // attempted.
  if (auto tray = tray::setup_tray(app); !tray) return tray;
  // Succeeds even when the system refuses the key combination (the user is told).
  (void)shortcuts::register_global_shortcuts(app);
  daemon_health::spawn_startup_daemon_bootstrap(app);
  return {};
}

void handle_window_event(const platform::App&, platform::Window& window,
                         platform::WindowEvent& event) {
  if (event.kind() != platform::WindowEventKind::CloseRequested) return;
  // Close requests on any other window go ahead as usual.
  if (window.label() != "main" && window.label() != "quick-capture") return;
  // Preventing the close keeps the window alive, so a later show can bring it back.
  event.prevent_close();
  (void)window.hide();  // a failure to hide is ignored
}

void handle_run_event(const platform::App& app, const platform::RunEvent& event) {
  switch (event.kind) {
    case platform::RunEventKind::Exit:
      // This runs as the loop is about to end, so the engine child is stopped along with the
      // shell.
      daemon_health::stop_managed_sidecar(app);
      break;
    case platform::RunEventKind::Reopen:
      // A launch with the toggle option is how Wayland desktops bind the quick-capture key.
      if (std::ranges::find(event.arguments, shortcuts::kToggleQuickCaptureOption) !=
          event.arguments.end()) {
        shortcuts::toggle_quick_capture(app);
      } else {
        tray::show_main_window(app);
      }
      break;
    case platform::RunEventKind::Ready:
    case platform::RunEventKind::ExitRequested:
      break;
  }
}

std::expected<platform::App, std::string> build_shell(std::unique_ptr<platform::Backend> backend,
                                                      platform::AppConfig manifest) {
  // The dispatcher is shared, so every copy of the invoke-handler lambda uses the same dispatcher.
  auto dispatcher = std::make_shared<commands::Dispatcher>(commands::make_command_dispatcher());
  return platform::Builder(std::move(backend))
      .manage(std::make_shared<daemon_health::SidecarState>())
      .manage(std::make_shared<shortcuts::QuickCaptureKey>())
      .with_notifications()
      .with_global_shortcuts()
      .invoke_handler([dispatcher](const platform::App& app, platform::InvokeRequest request) {
        dispatcher->dispatch(app, std::move(request));
      })
      .setup(&setup_shell)
      .on_window_event(&handle_window_event)
      .build(std::move(manifest));
}

int run_shell(const platform::App& app) {
  auto code = app.run(&handle_run_event);
  if (code) return *code;
  // Build and setup failures both give exit status 1 but print different prefixes.
  if (code.error().stage == platform::App::RunFailure::Stage::Build) {
    std::fprintf(stderr, "error while building Quorvell desktop shell: %s\n",
                 code.error().error.c_str());
  } else {
    std::fprintf(stderr, "error while running the setup step: %s\n", code.error().error.c_str());
  }
  return 1;
}

int start_shell(const ManifestFactory& make_manifest, const BackendFactory& make_backend) {
  // The manifest comes first; on failure the process exits with status 101 and no backend is made.
  auto manifest = make_manifest_on_large_stack(make_manifest);
  if (!manifest) {
    std::fprintf(stderr, "the generated manifest failed during creation: %s\n",
                 manifest.error().c_str());
    return kManifestFailureStatus;
  }
  auto backend = make_backend();
  if (!backend) {
    std::fprintf(stderr, "error while building Quorvell desktop shell: %s\n",
                 backend.error().c_str());
    return 1;
  }
  auto app = build_shell(std::move(*backend), std::move(*manifest));
  if (!app) {
    std::fprintf(stderr, "error while building Quorvell desktop shell: %s\n", app.error().c_str());
    return 1;
  }
  return run_shell(*app);
}

void run() {
  // std::exit ends the process with the shell's status, which keeps run() from ever returning.
  std::exit(start_shell(&manifest::make_manifest, &platform::make_default_backend));
}

}  // namespace quorvell
