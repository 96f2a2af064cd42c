#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvell::tool {

// `text` without white space (ASCII, no-break and ideographic spaces, line breaks) at either end.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

// The lines trimmed, the empty ones dropped, the rest joined with one newline between them.
[[nodiscard]] std::string join_recognized_lines(const std::vector<std::string>& lines);

}  // namespace quorvell::tool
