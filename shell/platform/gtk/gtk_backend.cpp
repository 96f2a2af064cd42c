/*
 * Runs the program as a GtkApplication whose command-line signal starts the shell once and turns
 * later launches into Reopen events, serves the page's files over the application's scheme from
 * AppConfig::assets, and owns every window it creates. run() keeps the config and callbacks that
 * serve, is_own_page and the window paths read while the loop runs. Exit goes through
 * request_exit, which posts finish_exit to the loop so ExitRequested and Exit are delivered once
 * before the application is released and quit.
 */
#include "platform/gtk/gtk_backend.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdlib>

#include "platform/gtk/bridge_script.h"
#include "platform/gtk/gtk_global_shortcuts.h"
#include "platform/gtk/gtk_tray.h"
#include "platform/gtk/gtk_window.h"
#include "platform/gtk/libnotify_notifier.h"

namespace quorvell::platform {

namespace {

constexpr const char* kScheme = "quorvell";
// serve matches this without its trailing slash, so only the localhost host of the scheme reaches
// the asset resolver.
constexpr std::string_view kSchemeOrigin = "quorvell://localhost/";

// The program's own command line, so a second launch forwards it to the running instance.
std::vector<std::string> own_command_line() {
  gchar* contents = nullptr;
  gsize length = 0;
  std::string all;
  if (g_file_get_contents("/proc/self/cmdline", &contents, &length, nullptr)) {
    all.assign(contents, length);
    g_free(contents);
  }
  std::vector<std::string> arguments;
  // The file holds arguments each ending in NUL: for "a\0b\0" the loop yields "a" and "b" and
  // stops when start reaches the size, so no empty trailing argument appears.
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  // An unreadable file still yields one argument, a fixed program name, so argv always has an
  // argv[0].
  if (arguments.empty()) arguments.emplace_back("quorvell-desktop");
  return arguments;
}

// The idle source owns a heap std::function: run_posted calls it, and free_posted deletes it when
// GLib destroys the source.
void run_posted(gpointer task) {
  (*static_cast<std::function<void()>*>(task))();
}
void free_posted(gpointer task) {
  delete static_cast<std::function<void()>*>(task);
}

gboolean on_exit_signal(gpointer backend) {
  static_cast<GtkBackend*>(backend)->request_exit(0);
  // The signal source stays installed, so a repeated signal posts again; finish_exit ignores every
  // request after the first.
  return G_SOURCE_CONTINUE;
}

}  // namespace

std::expected<std::unique_ptr<GtkBackend>, std::string> GtkBackend::create() {
  // Some GPU drivers show a blank web view under Wayland with the DMA-BUF renderer; the user's
  // own choice wins.
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected("cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?)");
  }
  // The constructor records the calling thread as the loop thread, so run() has to be called on
  // the thread that called create().
  return std::unique_ptr<GtkBackend>(new GtkBackend());
}

GtkBackend::GtkBackend()
    : loop_thread_(std::this_thread::get_id()), bridge_key_(make_bridge_key()) {}

GtkBackend::~GtkBackend() {
  for (auto& window : windows_) window->destroy();
  windows_.clear();
  if (application_) g_object_unref(application_);
}

std::expected<std::shared_ptr<Window>, std::string> GtkBackend::create_window(
    const WindowConfig& config) {
  if (!application_) return std::unexpected("the application is not running");
  auto window = GtkShellWindow::create(*this, application_, context_.get(), settings_.get(),
                                       first_view_, config);
  // The first window's web view is remembered and handed to every window created after it.
  if (!first_view_) first_view_ = window->web_view();
  windows_.push_back(window);
  return window;
}

std::expected<std::shared_ptr<Tray>, std::string> GtkBackend::create_tray(const App& app,
                                                                          TrayConfig config) {
  return create_gtk_tray(app, std::move(config));
}

std::expected<std::unique_ptr<Notifier>, std::string> GtkBackend::create_notifier(
    const AppIdentity& identity) {
  return LibnotifyNotifier::create(identity);
}

std::expected<std::unique_ptr<GlobalShortcuts>, std::string> GtkBackend::create_global_shortcuts(
    const App& app) {
  return create_gtk_global_shortcuts(app);
}

void GtkBackend::post(std::function<void()> task) {
  // Each task runs once on the default main context, since the callback returns G_SOURCE_REMOVE.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        run_posted(data);
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(task)), &free_posted);
}

bool GtkBackend::on_loop_thread() const {
  return std::this_thread::get_id() == loop_thread_;
}

bool GtkBackend::is_own_page(const char* uri) const {
  if (!uri || !config_) return false;
  std::string_view address(uri);
  for (const auto& window : config_->windows) {
    auto origin_end = window.url.find('/', window.url.find("://") + 3);
    if (address.starts_with(window.url.substr(0, origin_end + 1))) return true;
  }
  return false;
}

void GtkBackend::register_scheme() {
  webkit_web_context_register_uri_scheme(
      context_.get(), kScheme,
      [](WebKitURISchemeRequest* request, gpointer self) {
        static_cast<GtkBackend*>(self)->serve(request);
      },
      this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

void GtkBackend::serve(WebKitURISchemeRequest* request) {
  std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  std::optional<ServedAsset> asset;
  if (uri.starts_with(kSchemeOrigin.substr(0, kSchemeOrigin.size() - 1)) && config_->assets) {
    asset = config_->assets(webkit_uri_scheme_request_get_path(request));
  }
  // A missing asset and a foreign host both answer 404 with a plain-text Not Found body.
  int status = asset ? 200 : 404;
  ServedAsset body = asset ? std::move(*asset) : ServedAsset{"Not Found", "text/plain"};
  gsize length = body.bytes.size();
  // g_bytes_new copies the body and the stream keeps its own reference, so the local string and
  // this reference can go once the response is built.
  GBytes* bytes = g_bytes_new(body.bytes.data(), length);
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  auto response = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(length)));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), body.media_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void GtkBackend::window_event(Window& window, WindowEvent& event) {
  if (launched_ && events_.on_window_event) events_.on_window_event(window, event);
}

void GtkBackend::invoke(InvokeRequest request) {
  if (launched_ && events_.on_invoke) events_.on_invoke(std::move(request));
}

void GtkBackend::on_command_line(GApplicationCommandLine* command_line) {
  if (launched_) {
    // A later launch with the same identifier arrives here in the running instance; its arguments
    // become a Reopen event.
    int argc = 0;
    gchar** argv = g_application_command_line_get_arguments(command_line, &argc);
    std::vector<std::string> arguments(argv, argv + argc);
    g_strfreev(argv);
    events_.on_run_event(RunEvent{RunEventKind::Reopen, 0, arguments});
    return;
  }
  // launched_ is set before on_launch runs, so window and invoke events raised while on_launch
  // creates windows are already delivered.
  launched_ = true;
  // The loop runs as long as the shell does, with or without a visible window.
  g_application_hold(G_APPLICATION(application_));
  if (auto done = events_.on_launch(); !done) {
    launch_error_ = done.error();
    g_application_quit(G_APPLICATION(application_));
    return;
  }
  events_.on_run_event(RunEvent{RunEventKind::Ready, 0, {}});
}

std::expected<int, std::string> GtkBackend::run(const AppConfig& config, BackendEvents events) {
  // Only the address is kept: the config must stay alive until run() returns, since serve and
  // is_own_page read it.
  config_ = &config;
  events_ = std::move(events);
  context_ = GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new());
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  settings_ = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  // For developers and the desktop tests: the page's console messages on standard output.
  if (const char* console = std::getenv("QUORVELL_DESKTOP_CONSOLE"); console && *console == '1') {
    webkit_settings_set_enable_write_console_messages_to_stdout(settings_.get(), TRUE);
  }
  register_scheme();
  if (config.default_window_icon) {
    const Icon& icon = *config.default_window_icon;
    GBytes* pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    // The pixels are read as 8-bit RGBA rows of width*4 bytes, so rgba must hold width*height*4
    // bytes; a 16x16 icon needs 1024.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                  icon.height, icon.width * 4);
    g_bytes_unref(pixels);
    gtk_window_set_default_icon(pixbuf);
    g_object_unref(pixbuf);
  }

  // With HANDLES_COMMAND_LINE every launch, first or later, reaches the primary instance through
  // the command-line signal that on_command_line handles.
  application_ =
      gtk_application_new(config.identity.identifier.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
  g_set_application_name(config.identity.product_name.c_str());
  g_signal_connect(application_, "command-line",
                   G_CALLBACK(+[](GApplication*, GApplicationCommandLine* line, gpointer self) {
                     static_cast<GtkBackend*>(self)->on_command_line(line);
                     // The returned 0 is the exit status given to the launching process.
                     return 0;
                   }),
                   this);
  guint interrupt = g_unix_signal_add(SIGINT, &on_exit_signal, this);
  guint terminate = g_unix_signal_add(SIGTERM, &on_exit_signal, this);

  auto arguments = own_command_line();
  std::vector<char*> argv;
  // argv points into arguments, which stays alive across g_application_run; the trailing null is
  // not counted in argc.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int status = g_application_run(G_APPLICATION(application_), static_cast<int>(arguments.size()),
                                 argv.data());
  g_source_remove(interrupt);
  g_source_remove(terminate);
  for (auto& window : windows_) window->destroy();
  windows_.clear();
  if (launch_error_) return std::unexpected(*launch_error_);
  // A launch error wins; otherwise a requested exit's code, else the status from
  // g_application_run.
  return exiting_ ? exit_code_ : status;
}

void GtkBackend::request_exit(int code) {
  post([this, code] { finish_exit(code); });
}

void GtkBackend::finish_exit(int code) {
  if (exiting_ || !launched_) return;
  exiting_ = true;
  exit_code_ = code;
  events_.on_run_event(RunEvent{RunEventKind::ExitRequested, code, {}});
  events_.on_run_event(RunEvent{RunEventKind::Exit, code, {}});
  // Releasing the hold taken at launch and quitting ends g_application_run.
  g_application_release(G_APPLICATION(application_));
  g_application_quit(G_APPLICATION(application_));
}

}  // namespace quorvell::platform
