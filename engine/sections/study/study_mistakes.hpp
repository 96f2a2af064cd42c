#pragma once

#include "api/collection.hpp"

namespace quorvell::engine::study {

// The mistake notebook: not mastered first, the earliest review first, then the newest.
[[nodiscard]] Collection study_mistake_collection();

}  // namespace quorvell::engine::study
