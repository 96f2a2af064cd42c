#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvell::engine {

// One field of a multipart/form-data body. `content` points into the body it was read from.
struct FormPart {
  std::string name;
  // Set for a file field: the name the client gave, with browsers' %22, %0D and %0A decoded.
  std::optional<std::string> filename;
  std::string content_type;
  std::string_view content;
};

// The fields of a multipart/form-data body with the boundary of `content_type`. Strict: the
// body starts at the first delimiter, every part has a form-data disposition with a name, the
// last delimiter ends it (a final line break at most), and anything else is an error text.
[[nodiscard]] std::expected<std::vector<FormPart>, std::string> parse_multipart_form(
    std::string_view content_type, std::string_view body);

}  // namespace quorvell::engine
