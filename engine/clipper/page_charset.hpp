#pragma once

#include <string>
#include <string_view>

namespace quorvell::engine {

// The character set a page is written in, as an iconv name: the `charset` of its Content-Type
// header, else a byte order mark, else a `<meta>` declaration near the start, else UTF-8.
// Labels browsers treat alike are read alike: "gb2312" and "gbk" as GB18030, "big5" as
// BIG5-HKSCS, "iso-8859-1" and "ascii" as WINDOWS-1252.
[[nodiscard]] std::string page_charset(std::string_view content_type, std::string_view body);

// `body` converted from `charset` to UTF-8, without a byte order mark. Bytes the character set
// does not define become U+FFFD; a character set iconv does not know is read as UTF-8.
[[nodiscard]] std::string page_text_utf8(std::string_view body, const std::string& charset);

}  // namespace quorvell::engine
