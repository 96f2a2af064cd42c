#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace quorvell::engine {

// The title a record made from an inbox item takes: its summary, else the first line of its
// text, trimmed and cut to 200 characters.
[[nodiscard]] std::string inbox_item_title(const nlohmann::json& item);

}  // namespace quorvell::engine
