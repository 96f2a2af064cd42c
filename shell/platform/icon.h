// An RGBA image (8 bits per channel, rows top to bottom) for the window and tray icons.
#pragma once

#include <cstdint>
#include <vector>

namespace quorvell::platform {

struct Icon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

}  // namespace quorvell::platform
