#pragma once

#include <string>
#include <string_view>

namespace quorvell::engine {

// `bytes` in standard base64 with padding, on one line.
[[nodiscard]] std::string base64_encode(std::string_view bytes);

}  // namespace quorvell::engine
