#pragma once

#include <string>
#include <string_view>

namespace quorvell::engine::study {

// The plain text of an RTF document as UTF-8: paragraphs one a line; `\uN` characters; `\'hh`
// bytes read in the code page `\ansicpg` names (Windows-1252 when none); font tables, styles,
// pictures and other destinations left out.
[[nodiscard]] std::string rtf_text(std::string_view rtf);

}  // namespace quorvell::engine::study
