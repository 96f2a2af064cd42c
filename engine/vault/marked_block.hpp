#pragma once

#include <string>
#include <string_view>

namespace quorvell::engine {

// `note` with the engine's block between two `marker` lines set to `block`, keeping every other
// byte of what the user wrote. Without a marker the block, wrapped in markers, is appended after
// a blank line; with a single marker (the user removed one) the block and a closing marker go
// right after it, so no text of the user's falls inside the pair.
[[nodiscard]] std::string replace_marked_block(const std::string& note, std::string_view marker,
                                               const std::string& block);

}  // namespace quorvell::engine
