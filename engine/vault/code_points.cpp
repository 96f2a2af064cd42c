/*
 * Decodes one UTF-8 sequence from its lead byte, whose leading one bits give the length; each
 * continuation byte then adds six bits. The caller must keep offset below text.size().
 */
#include "vault/code_points.hpp"

namespace quorvell::engine {

char32_t next_code_point(std::string_view text, std::size_t& offset) {
  const auto lead = static_cast<unsigned char>(text[offset]);
  if (lead < 0x80) {
    ++offset;
    return lead;
  }
  const std::size_t length = (lead >> 5) == 0x6    ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  if (length == 0 || offset + length > text.size()) {
    ++offset;
    return U'\uFFFD';
  }
  // 0x7F >> length keeps the lead's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29
  // gives U+00E9.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[offset + i]);
    if ((next & 0xC0u) != 0x80u) {
      ++offset;
      return U'\uFFFD';
    }
    code = (code << 6) | (next & 0x3Fu);
  }
  offset += length;
  return code;
}

}  // namespace quorvell::engine
