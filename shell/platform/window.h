// Windows as the shell sees them: created from a WindowConfig, looked up by label.
//
// Window requests (show, hide, ...) may be made from any thread: off the event-loop thread the
// backend posts them to the loop and answers success at once (the request is not awaited).
// is_visible() answers on the event-loop thread only; elsewhere it reports an error.
#pragma once

#include <expected>
#include <optional>
#include <string>

namespace quorvell::platform {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct WindowConfig {
  std::string label;
  std::string url;  // page address, e.g. "quorvell://localhost/quick-capture"
  std::string title;
  Size inner_size;
  std::optional<Size> min_inner_size;
  bool centered = true;
  bool visible = true;
  bool resizable = true;
  bool decorations = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool file_drop = true;
};

enum class WindowEventKind { CloseRequested, Focused, Unfocused };

// Delivered to the window-event handler on the event-loop thread. A close request goes ahead
// unless the handler calls prevent_close().
class WindowEvent {
 public:
  explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}
  [[nodiscard]] WindowEventKind kind() const { return kind_; }
  void prevent_close() { close_prevented_ = true; }
  [[nodiscard]] bool close_prevented() const { return close_prevented_; }

 private:
  WindowEventKind kind_;
  bool close_prevented_ = false;
};

class Window {
 public:
  virtual ~Window() = default;
  [[nodiscard]] virtual const std::string& label() const = 0;
  // Each returns an empty success or the platform's error text.
  [[nodiscard]] virtual std::expected<void, std::string> show() = 0;
  [[nodiscard]] virtual std::expected<void, std::string> hide() = 0;
  [[nodiscard]] virtual std::expected<void, std::string> unminimize() = 0;
  [[nodiscard]] virtual std::expected<void, std::string> set_focus() = 0;
  [[nodiscard]] virtual std::expected<void, std::string> center() = 0;
  // Whether the window is shown; an error off the event-loop thread.
  [[nodiscard]] virtual std::expected<bool, std::string> is_visible() const = 0;
};

}  // namespace quorvell::platform
