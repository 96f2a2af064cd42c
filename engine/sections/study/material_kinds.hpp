#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvell::engine::study {

// What a worksheet file is, which decides how its text is read.
enum class MaterialKind { pdf, image, docx, doc, rtf, text };

// The extensions the library takes, lower case with the dot.
[[nodiscard]] const std::vector<std::string>& material_extensions();

// The kind an extension (any case) names, or nullopt for one the library does not take.
[[nodiscard]] std::optional<MaterialKind> kind_of_extension(std::string_view extension);

// The kind the bytes are, by their first bytes (plain text when nothing else fits and the
// bytes hold no NUL), or nullopt for something else.
[[nodiscard]] std::optional<MaterialKind> sniffed_kind(std::string_view bytes);

// The media type of the bytes, read from the bytes themselves.
[[nodiscard]] std::string sniffed_content_type(std::string_view bytes);

}  // namespace quorvell::engine::study
