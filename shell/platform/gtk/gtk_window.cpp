/*
 * Builds one shell window, a GTK window holding a WebKit view. Its pages reach the backend through
 * an injected bridge script and a script-message handler that replies to each request. build()
 * wires the content manager, view, window and signals, then starts the load. Page requests pass
 * origin and key checks in on_script_message, go to the backend's invoke, and return through
 * send_reply, possibly later. Public operations go through on_loop, and destroy() detaches every
 * handler before the widgets go.
 */
#include "platform/gtk/gtk_window.h"

#include <nlohmann/json.hpp>

#include "platform/gtk/bridge_script.h"
#include "platform/gtk/gtk_backend.h"

namespace quorvell::platform {

namespace {

// Reply to a page's request as a JSON text the bridge script parses.
void send_reply(WebKitScriptMessageReply* reply, JSCContext* context, const CommandReply& result) {
  // Every reply has the same shape: {"ok":true,"value":…} on success, {"ok":false,"error":…} on
  // failure.
  nlohmann::json message = result ? nlohmann::json{{"ok", true}, {"value", *result}}
                                  : nlohmann::json{{"ok", false}, {"error", result.error()}};
  // The JSON is compact and non-ASCII text is kept as is. Invalid UTF-8 in a value becomes a
  // replacement character instead of throwing.
  std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  GObjectPtr<JSCValue> value =
      GObjectPtr<JSCValue>::adopt(jsc_value_new_string(context, text.c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
}

void add_bridge(WebKitUserContentManager* manager, const std::string& page_pattern,
                const std::string& key) {
  // The allow list is a null-terminated array of URL patterns, here a single entry, so the script
  // only runs on pages under the window's own address.
  const char* allow[] = {page_pattern.c_str(), nullptr};
  // The script is injected at document start into the top frame only, so the bridge exists before
  // the page's scripts run and subframes never receive it.
  WebKitUserScript* script =
      webkit_user_script_new(bridge_script(key).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  // The handler is registered with replies in the default script world, under the name that
  // connect_signals subscribes to.
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager, std::string(kBridgeMessageHandler).c_str(), nullptr);
}

// The "scheme://host/*" pattern covering every page under the window's address.
std::string page_pattern(const std::string& url) {
  auto scheme_end = url.find("://");
  auto host_end = url.find('/', scheme_end == std::string::npos ? 0 : scheme_end + 3);
  return url.substr(0, host_end) + "/*";
}

}  // namespace

GtkShellWindow::GtkShellWindow(GtkBackend& backend, WindowConfig config)
    : backend_(backend), config_(std::move(config)) {}

GtkShellWindow::~GtkShellWindow() {
  destroy();
}

std::shared_ptr<GtkShellWindow> GtkShellWindow::create(
    GtkBackend& backend, GtkApplication* application, WebKitWebContext* context,
    WebKitSettings* settings, WebKitWebView* related, const WindowConfig& config) {
  auto window = std::make_shared<GtkShellWindow>(backend, config);
  window->build(application, context, settings, related);
  return window;
}

void GtkShellWindow::build(GtkApplication* application, WebKitWebContext* context,
                           WebKitSettings* settings, WebKitWebView* related) {
  content_manager_ = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  add_bridge(content_manager_.get(), page_pattern(config_.url), backend_.bridge_key());
  // A related view shares the first view's web process, which holds memory down.
  view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content_manager_.get(), "settings", settings,
      related ? "related-view" : "web-context",
      related ? static_cast<gpointer>(related) : static_cast<gpointer>(context), nullptr));

  window_ = gtk_application_window_new(application);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config_.title.c_str());
  gtk_window_set_default_size(window, config_.inner_size.width, config_.inner_size.height);
  if (config_.min_inner_size) {
    GdkGeometry geometry{};
    geometry.min_width = config_.min_inner_size->width;
    geometry.min_height = config_.min_inner_size->height;
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  if (config_.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, config_.resizable);
  if (!config_.resizable) {
    // A fixed window takes its content's size; the web view asks for none of its own.
    gtk_widget_set_size_request(GTK_WIDGET(view_), config_.inner_size.width,
                                config_.inner_size.height);
  }
  gtk_window_set_decorated(window, config_.decorations);
  gtk_window_set_keep_above(window, config_.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, config_.skip_taskbar);
  gtk_window_set_skip_pager_hint(window, config_.skip_taskbar);
  // Transparency needs an RGBA visual from the screen; without one the default visual stays, while
  // app-paintable and the clear web background still apply.
  if (config_.transparent) {
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window_))) {
      gtk_widget_set_visual(window_, rgba);
    }
    gtk_widget_set_app_paintable(window_, TRUE);
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
  }
  // The web view takes dropped files by default.
  if (!config_.file_drop) gtk_drag_dest_unset(GTK_WIDGET(view_));
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  connect_signals();
  webkit_web_view_load_uri(view_, config_.url.c_str());
  // The view is shown even when the window starts hidden, so a later show() only has to show the
  // window itself.
  gtk_widget_show(GTK_WIDGET(view_));
  if (config_.visible) gtk_window_present(window);
}

void GtkShellWindow::connect_signals() {
  // Each handler gets the raw this pointer; destroy() disconnects them by that same data pointer.
  g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkShellWindow::on_delete), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(&GtkShellWindow::on_focus_in), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(&GtkShellWindow::on_focus_out), this);
  std::string signal = "script-message-with-reply-received::" + std::string(kBridgeMessageHandler);
  g_signal_connect(content_manager_.get(), signal.c_str(), G_CALLBACK(&GtkShellWindow::on_message),
                   this);
}

void GtkShellWindow::destroy() {
  // Returning early makes destroy idempotent, and a null window_ is how on_loop and is_visible
  // detect a gone window.
  if (!window_) return;
  g_signal_handlers_disconnect_by_data(window_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(content_manager_.get(), this);
  gtk_widget_destroy(window_);
  window_ = nullptr;
  view_ = nullptr;
}

std::expected<void, std::string> GtkShellWindow::on_loop(void (*change)(GtkShellWindow&)) {
  // On the loop thread the change runs synchronously, and a destroyed window is reported as an
  // error.
  if (backend_.on_loop_thread()) {
    if (!window_) return std::unexpected("the window '" + config_.label + "' is gone");
    change(*this);
    return {};
  }
  // Off the loop thread the call succeeds at once. The task holds only a weak pointer, so a window
  // released or destroyed first is skipped, with no error to the caller.
  backend_.post([weak = weak_from_this(), change] {
    if (auto self = weak.lock(); self && self->window_) change(*self);
  });
  return {};
}

std::expected<void, std::string> GtkShellWindow::show() {
  return on_loop([](GtkShellWindow& self) { gtk_widget_show(self.window_); });
}

std::expected<void, std::string> GtkShellWindow::hide() {
  return on_loop([](GtkShellWindow& self) { gtk_widget_hide(self.window_); });
}

std::expected<void, std::string> GtkShellWindow::unminimize() {
  return on_loop([](GtkShellWindow& self) { gtk_window_deiconify(GTK_WINDOW(self.window_)); });
}

std::expected<void, std::string> GtkShellWindow::set_focus() {
  return on_loop([](GtkShellWindow& self) { gtk_window_present(GTK_WINDOW(self.window_)); });
}

std::expected<void, std::string> GtkShellWindow::center() {
  return on_loop([](GtkShellWindow& self) {
    GtkWindow* window = GTK_WINDOW(self.window_);
    GdkDisplay* display = gtk_widget_get_display(self.window_);
    GdkWindow* surface = gtk_widget_get_window(self.window_);
    // The monitor is the window's own once it is realized, else the primary, else the first; with
    // none the window does not move.
    GdkMonitor* monitor = surface ? gdk_display_get_monitor_at_window(display, surface)
                                  : gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    if (!monitor) return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
    // Centres within the work area: a work area at x 0 and 1920 wide with an 800-wide window gives
    // x = 560.
    gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
  });
}

std::expected<bool, std::string> GtkShellWindow::is_visible() const {
  // Unlike the setters this cannot post, since the caller needs the answer now.
  if (!backend_.on_loop_thread()) return std::unexpected("not on the event-loop thread");
  if (!window_) return std::unexpected("the window '" + config_.label + "' is gone");
  return gtk_widget_get_visible(window_) != FALSE;
}

void GtkShellWindow::on_script_message(JSCValue* value, WebKitScriptMessageReply* reply) {
  JSCContext* context = jsc_value_get_context(value);
  std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), &g_free);
  // Parsing without exceptions yields a discarded value on bad JSON, which is not an object and so
  // fails the check below.
  nlohmann::json message = nlohmann::json::parse(text ? text.get() : "", nullptr, false);
  // Only our own pages may reach the shell: the key lives in the bridge script's closure, which
  // is injected into our pages' top frame alone; frames of other origins cannot read it.
  if (!backend_.is_own_page(webkit_web_view_get_uri(view_)) || !message.is_object() ||
      message.value("key", std::string()) != backend_.bridge_key()) {
    send_reply(reply, context, std::unexpected("the shell bridge is not available to this page"));
    return;
  }
  if (!message.is_object() || !message.contains("command") || !message["command"].is_string()) {
    send_reply(reply, context, std::unexpected("malformed bridge request"));
    return;
  }
  // The reply and its context are referenced so the answer can still be sent after this handler
  // returns, whenever the backend completes the command.
  auto held_reply = std::shared_ptr<WebKitScriptMessageReply>(
      webkit_script_message_reply_ref(reply), &webkit_script_message_reply_unref);
  auto held_context = GObjectPtr<JSCContext>::share(context);
  backend_.invoke(InvokeRequest{message["command"].get<std::string>(),
                                message.value("args", nlohmann::json()),
                                [held_reply, held_context](CommandReply result) {
                                  send_reply(held_reply.get(), held_context.get(), result);
                                }});
}

gboolean GtkShellWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto& window = *static_cast<GtkShellWindow*>(self);
  WindowEvent event(WindowEventKind::CloseRequested);
  window.backend_.window_event(window, event);
  // TRUE stops GTK's default handling, which would destroy the window, so a prevented close keeps
  // it open.
  return event.close_prevented() ? TRUE : FALSE;
}

gboolean GtkShellWindow::on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
  auto& window = *static_cast<GtkShellWindow*>(self);
  WindowEvent event(WindowEventKind::Focused);
  window.backend_.window_event(window, event);
  return FALSE;
}

gboolean GtkShellWindow::on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
  auto& window = *static_cast<GtkShellWindow*>(self);
  WindowEvent event(WindowEventKind::Unfocused);
  window.backend_.window_event(window, event);
  return FALSE;
}

gboolean GtkShellWindow::on_message(WebKitUserContentManager*, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<GtkShellWindow*>(self)->on_script_message(value, reply);
  // TRUE tells WebKit the message is handled and a reply will follow, here possibly later from the
  // backend.
  return TRUE;
}

}  // namespace quorvell::platform
