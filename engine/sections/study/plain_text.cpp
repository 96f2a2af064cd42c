/*
 * Turns a text file's bytes into UTF-8: drops a leading byte order mark, keeps valid UTF-8 as it
 * is, and converts anything else from GB18030.
 */
#include "sections/study/plain_text.hpp"

#include "clipper/page_charset.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine::study {

std::string plain_text_utf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return page_text_utf8(bytes, "GB18030");
}

}  // namespace quorvell::engine::study
