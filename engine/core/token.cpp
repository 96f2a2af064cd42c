#include "core/token.hpp"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/random_bytes.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine {

namespace {

constexpr std::string_view kUrlSafe =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::size_t kRandomChars = 43;  // 43 * 6 bits > 256 bits

std::expected<std::string, std::string> make_token() {
  auto bytes = random_bytes(kRandomChars);
  if (!bytes) return std::unexpected(bytes.error());
  std::string token = "qv_";
  // 256 is a multiple of 64, so taking six bits per byte keeps every character equally likely.
  for (std::uint8_t b : *bytes) token += kUrlSafe[b & 63u];
  return token;
}

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

// Writes `text` to a new file that is owner-only from the moment it exists.
std::expected<void, std::string> write_private_file(const std::filesystem::path& path,
                                                    const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(errno_text("creating " + path.filename().string()));
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            ::fsync(fd) == 0;
  std::string error = ok ? "" : errno_text("writing " + path.filename().string());
  ::close(fd);
  if (!ok) {
    ::unlink(path.c_str());
    return std::unexpected(error);
  }
  return {};
}

}  // namespace

std::expected<std::string, std::string> load_or_create_token(const std::filesystem::path& home) {
  const auto path = home / "auth.token";
  {
    std::ifstream in(path);
    if (in) {
      std::stringstream content;
      content << in.rdbuf();
      std::string token = trim_blanks(content.str());
      if (!token.empty()) return token;
    }
  }
  auto token = make_token();
  if (!token) return token;
  // Written under a private temporary name and moved into place, so a reader never sees a
  // half-written token and a crash leaves no partial file.
  const auto temporary = home / ("auth.token.tmp-" + std::to_string(::getpid()));
  ::unlink(temporary.c_str());
  if (auto written = write_private_file(temporary, *token + "\n"); !written) {
    return std::unexpected(written.error());
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    auto error = errno_text("saving auth.token");
    ::unlink(temporary.c_str());
    return std::unexpected(error);
  }
  return token;
}

bool token_matches(std::string_view presented, std::string_view expected) {
  if (presented.size() != expected.size() || expected.empty()) return false;
  return CRYPTO_memcmp(presented.data(), expected.data(), expected.size()) == 0;
}

}  // namespace quorvell::engine
