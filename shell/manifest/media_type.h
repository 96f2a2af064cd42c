// Media types of the page's files.
#pragma once

#include <string>
#include <string_view>

namespace quorvell::manifest {

// The media type for a file: by its extension, else by its first bytes, else
// "application/octet-stream".
[[nodiscard]] std::string media_type_for(std::string_view path, std::string_view content);

}  // namespace quorvell::manifest
