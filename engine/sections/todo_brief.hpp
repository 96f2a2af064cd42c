#pragma once

#include <memory>

#include "registries/brief_contributors.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// The to-dos' part of today's brief: `open_todos`; the focus list (open with priority 0 or 1
// or due before tomorrow, then those completed today, in the to-do order) and its size; and the
// review's list of to-dos completed today.
[[nodiscard]] BriefContributor todo_brief(std::shared_ptr<CollectionStore> todos);

}  // namespace quorvell::engine
