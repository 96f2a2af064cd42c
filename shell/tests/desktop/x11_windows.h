#pragma once
// What the desktop test reads of the shell's windows, straight from the X server.

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvell::testing {

struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class X11Windows {
 public:
  // Opens $DISPLAY; `ok()` tells whether that worked.
  X11Windows();
  X11Windows(const X11Windows&) = delete;
  X11Windows& operator=(const X11Windows&) = delete;
  ~X11Windows();

  [[nodiscard]] bool ok() const { return display_ != nullptr; }
  // The top-level window whose title is exactly `title`.
  [[nodiscard]] std::optional<Window> find(const std::string& title) const;
  // Every window whose title is exactly `title`, the first one found first.
  [[nodiscard]] std::vector<Window> all_titled(const std::string& title) const;
  // True when a window with this title exists and is mapped and viewable.
  [[nodiscard]] bool shown(const std::string& title) const;
  // Where the window with this title sits on the screen, in root coordinates.
  [[nodiscard]] std::optional<WindowPlace> place(const std::string& title) const;
  [[nodiscard]] int screen_width() const;
  [[nodiscard]] int screen_height() const;
  // Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW).
  void request_close(const std::string& title) const;

 private:
  Display* display_;
};

}  // namespace quorvell::testing
