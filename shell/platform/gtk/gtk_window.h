// One shell window: a GtkWindow holding a web view, with the bridge wired to the backend.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "platform/gtk/gobject_ptr.h"
#include "platform/window.h"

namespace quorvell::platform {

class GtkBackend;

class GtkShellWindow final : public Window, public std::enable_shared_from_this<GtkShellWindow> {
 public:
  // Creates the window and its web view (sharing the web process of `related`, if any) and
  // starts loading the page; shown now when the config says so.
  static std::shared_ptr<GtkShellWindow> create(GtkBackend& backend, GtkApplication* application,
                                                WebKitWebContext* context, WebKitSettings* settings,
                                                WebKitWebView* related, const WindowConfig& config);
  ~GtkShellWindow() override;

  const std::string& label() const override { return config_.label; }
  std::expected<void, std::string> show() override;
  std::expected<void, std::string> hide() override;
  std::expected<void, std::string> unminimize() override;
  std::expected<void, std::string> set_focus() override;
  std::expected<void, std::string> center() override;
  std::expected<bool, std::string> is_visible() const override;

  [[nodiscard]] WebKitWebView* web_view() const { return view_; }
  void destroy();

  GtkShellWindow(GtkBackend& backend, WindowConfig config);

 private:
  void build(GtkApplication* application, WebKitWebContext* context, WebKitSettings* settings,
             WebKitWebView* related);
  void connect_signals();
  // Runs the change now on the loop thread, else posts it there.
  std::expected<void, std::string> on_loop(void (*change)(GtkShellWindow&));
  void on_script_message(JSCValue* value, WebKitScriptMessageReply* reply);

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);

  GtkBackend& backend_;
  WindowConfig config_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GObjectPtr<WebKitUserContentManager> content_manager_;
};

}  // namespace quorvell::platform
