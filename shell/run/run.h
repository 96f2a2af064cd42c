// Start-up and the event loop of quorvell-desktop.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/backend.h"
#include "run/manifest_thread.h"

namespace quorvell {

// Builds the shell on the default backend and runs it until it exits; ends the process.
[[noreturn]] void run();

using BackendFactory =
    std::function<std::expected<std::unique_ptr<platform::Backend>, std::string>()>;

// Makes the manifest (on its own thread), the backend and the shell, and runs it: the process's
// exit status (101 when the manifest cannot be made, 1 when the shell cannot be built).
[[nodiscard]] int start_shell(const ManifestFactory& make_manifest,
                              const BackendFactory& make_backend);

// The application with everything the shell installs (state, facilities, commands, setup step,
// window-event handler), built on the backend from the manifest; or the build error.
[[nodiscard]] std::expected<platform::App, std::string> build_shell(
    std::unique_ptr<platform::Backend> backend, platform::AppConfig manifest);

// Runs the event loop with the shell's run-event handler: the exit code; build and setup
// failures print their message and give 1.
[[nodiscard]] int run_shell(const platform::App& app);

// The setup step: tray, then global shortcut, then the engine start-up task.
[[nodiscard]] std::expected<void, std::string> setup_shell(const platform::App& app);

// Close requests on "main" and "quick-capture" hide the window instead.
void handle_window_event(const platform::App& app, platform::Window& window,
                         platform::WindowEvent& event);

// Exit stops the engine child the shell started; reopen shows the main window.
void handle_run_event(const platform::App& app, const platform::RunEvent& event);

}  // namespace quorvell
