#pragma once

#include <string>

namespace quorvell::engine::investing {

// The lower-case pinyin initials of the common Chinese characters in `text` ("贵州茅台" →
// "gzmt"), with ASCII letters and digits kept (lower-cased) and everything else left out.
// Rare characters, outside the 3,755 common ones, give no initial.
[[nodiscard]] std::string pinyin_initials(const std::string& text);

}  // namespace quorvell::engine::investing
