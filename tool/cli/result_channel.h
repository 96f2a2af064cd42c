#pragma once

#include <string_view>

namespace quorvell::tool {

// The one way a result leaves the program. Opening it points file descriptors 1 and 2 at
// /dev/null for the rest of the process (Tesseract, Leptonica, Poppler, GLib and libjpeg all
// print warnings there, some from exit handlers), keeping a private copy of standard output.
class ResultChannel {
 public:
  // Keeps the original standard output and silences both standard streams.
  [[nodiscard]] static ResultChannel open();

  // Writes `line` and a newline to the original standard output, retrying short writes.
  void print_line(std::string_view line) const;

 private:
  explicit ResultChannel(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace quorvell::tool
