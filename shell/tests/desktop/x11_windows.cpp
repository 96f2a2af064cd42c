#include "tests/desktop/x11_windows.h"

#include <X11/Xutil.h>

#include <vector>

namespace quorvell::testing {
namespace {

std::vector<Window> children_of(Display* display, Window parent) {
  Window root = 0;
  Window up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> found;
  if (XQueryTree(display, parent, &root, &up, &children, &count) != 0 && children != nullptr) {
    found.assign(children, children + count);
    XFree(children);
  }
  return found;
}

std::string title_of(Display* display, Window window) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return {};
  std::string title = name;
  XFree(name);
  return title;
}

// Windows come and go while the tests walk the tree (a menu closes, a window is unmapped), so
// a request about a window that is gone is normal here. Xlib's default handler would end the
// whole test program; ignored, the failed call answers "nothing" and the walk goes on.
int ignore_x_error(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

}  // namespace

X11Windows::X11Windows() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(ignore_x_error); }

X11Windows::~X11Windows() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::vector<Window> X11Windows::all_titled(const std::string& title) const {
  std::vector<Window> found;
  std::vector<Window> pending{DefaultRootWindow(display_)};
  while (!pending.empty()) {
    const Window window = pending.back();
    pending.pop_back();
    if (title_of(display_, window) == title) found.push_back(window);
    for (Window child : children_of(display_, window)) pending.push_back(child);
  }
  return found;
}

std::optional<Window> X11Windows::find(const std::string& title) const {
  const auto found = all_titled(title);
  if (found.empty()) return std::nullopt;
  return found.front();
}

bool X11Windows::shown(const std::string& title) const {
  // A window manager may keep more than one window of a title (a client and what it adds), so
  // any viewable one counts.
  for (Window window : all_titled(title)) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) != 0 && attributes.map_state == IsViewable) {
      return true;
    }
  }
  return false;
}

std::optional<WindowPlace> X11Windows::place(const std::string& title) const {
  const auto window = find(title);
  XWindowAttributes attributes{};
  if (!window || XGetWindowAttributes(display_, *window, &attributes) == 0) return std::nullopt;
  WindowPlace where{0, 0, attributes.width, attributes.height};
  Window child = 0;
  XTranslateCoordinates(display_, *window, DefaultRootWindow(display_), 0, 0, &where.x, &where.y,
                        &child);
  return where;
}

int X11Windows::screen_width() const {
  return DisplayWidth(display_, DefaultScreen(display_));
}
int X11Windows::screen_height() const {
  return DisplayHeight(display_, DefaultScreen(display_));
}

void X11Windows::request_close(const std::string& title) const {
  const auto window = find(title);
  if (!window) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = *window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, *window, False, NoEventMask, &event);
  XFlush(display_);
}

}  // namespace quorvell::testing
