/*
 * Encodes bytes with OpenSSL's EVP_EncodeBlock, which writes one unbroken, padded line.
 */
#include "core/base64.hpp"

#include <openssl/evp.h>

#include <vector>

namespace quorvell::engine {

std::string base64_encode(std::string_view bytes) {
  // Four characters per three bytes, rounded up, plus the NUL written after them: five bytes need
  // 8 + 1.
  std::vector<unsigned char> encoded(4 * ((bytes.size() + 2) / 3) + 1);
  const int length = EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<int>(bytes.size()));
  return {reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(length)};
}

}  // namespace quorvell::engine
