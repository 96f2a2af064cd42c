/*
 * Hashes with OpenSSL's one-shot SHA256 and writes each digest byte as two hex digits, high nibble
 * first, e.g. 0x3f becomes "3f".
 */
#include "core/sha256.hpp"

#include <openssl/sha.h>

#include <array>

namespace quorvell::engine {

std::string sha256_hex(std::string_view data) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (unsigned char byte : digest) {
    text += kHex[byte >> 4];
    text += kHex[byte & 0x0F];
  }
  return text;
}

}  // namespace quorvell::engine
