#pragma once

#include <memory>

#include "api/router.hpp"

namespace quorvell::engine {

struct ChatSection;

// POST /api/v1/chat/conversations/{id}/stream: checks the turn and stores its user message,
// answering a JSON error before any stream byte (404, 400, 409, 503), then streams the reply.
void add_chat_turn_route(Router& router, const std::shared_ptr<ChatSection>& chat);

}  // namespace quorvell::engine
