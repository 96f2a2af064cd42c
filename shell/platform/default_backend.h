// The one place that chooses the platform backend of the running program.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace quorvell::platform {

// The backend for this system, or why it cannot start (no display, for example).
[[nodiscard]] std::expected<std::unique_ptr<Backend>, std::string> make_default_backend();

}  // namespace quorvell::platform
