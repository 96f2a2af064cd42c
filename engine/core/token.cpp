#include "core/token.hpp"

#include <openssl/crypto.h>

#include <fstream>
#include <sstream>

#include "core/private_file.hpp"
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
  if (auto written = replace_private_file(path, *token + "\n"); !written) {
    return std::unexpected(written.error());
  }
  return token;
}

bool token_matches(std::string_view presented, std::string_view expected) {
  if (presented.size() != expected.size() || expected.empty()) return false;
  return CRYPTO_memcmp(presented.data(), expected.data(), expected.size()) == 0;
}

}  // namespace quorvell::engine
