/*
 * Fills a vector from getrandom, looping because a call may return fewer bytes than asked or be
 * interrupted by a signal; any other failure becomes an error text.
 */
#include "core/random_bytes.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace quorvell::engine {

std::expected<std::vector<std::uint8_t>, std::string> random_bytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::size_t filled = 0;
  while (filled < count) {
    ssize_t n = getrandom(bytes.data() + filled, count - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string("reading the system random source: ") +
                             std::strerror(errno));
    }
    filled += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace quorvell::engine
