#pragma once

#include <string>
#include <string_view>

namespace quorvell::engine::study {

// A text file's content as UTF-8: read as UTF-8 (without a byte order mark) when it is valid,
// else as GB18030, the encoding Chinese Windows saves text in.
[[nodiscard]] std::string plain_text_utf8(std::string_view bytes);

}  // namespace quorvell::engine::study
