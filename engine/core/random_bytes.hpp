#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace quorvell::engine {

// `count` bytes from the operating system's random source; an error text if it fails.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> random_bytes(std::size_t count);

}  // namespace quorvell::engine
