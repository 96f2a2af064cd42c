#pragma once

#include <memory>

#include "registries/brief_contributors.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// The most to-dos the brief's focus list holds; its counter counts them all.
inline constexpr std::int64_t kFocusListed = 50;

// The to-dos' part of today's brief: `open_todos`; the focus list (open with priority 0 or 1
// or due before tomorrow, then those completed today, each in the to-do order; the first
// kFocusListed) and how many are in focus; and the review's list of to-dos completed today.
[[nodiscard]] BriefContributor todo_brief(std::shared_ptr<CollectionStore> todos);

}  // namespace quorvell::engine
