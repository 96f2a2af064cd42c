#pragma once

#include <cstddef>
#include <string_view>

namespace quorvell::engine {

// The code point that starts at byte `offset` of UTF-8 text, moving `offset` past it. A byte that
// starts no valid sequence reads as U+FFFD and moves one byte.
[[nodiscard]] char32_t next_code_point(std::string_view text, std::size_t& offset);

}  // namespace quorvell::engine
