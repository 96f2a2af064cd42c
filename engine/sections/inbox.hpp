#pragma once

#include "api/collection.hpp"

namespace quorvell::engine {

// Captured items waiting to be sorted: quick capture, phone shortcuts, chat "save to inbox".
[[nodiscard]] Collection inbox_collection();

}  // namespace quorvell::engine
