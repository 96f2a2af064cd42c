#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "api/event_sink.hpp"
#include "llm/candidates.hpp"
#include "sections/chat/chat_messages.hpp"
#include "sections/chat/chat_turns.hpp"

namespace quorvell::engine {

struct ChatSection;

// The model a turn asks for, as the stream's first `meta` names it.
struct PlannedModel {
  llm::ModelChoice choice;
  std::string provider_name;
  // Set when the conversation's model could not be used (unknown or disabled provider).
  std::optional<std::string> failover_from;
};

// One streamed reply, after its user message is stored: compacts the context when it is long,
// sends `meta`, streams the answer through the model gateway (feature "chat") as `reasoning`
// and `delta` blocks, stores what came and ends with `done` or `error`; then one "chat.updated".
// When the client goes, the call ends and the answer text that came is stored as "stopped".
struct ChatReply {
  std::shared_ptr<ChatSection> chat;
  std::shared_ptr<ChatTurns::Hold> hold;
  TurnBegun turn;
  bool regenerate = false;
  PlannedModel planned;
  std::string accept_language;
  std::chrono::steady_clock::time_point arrived;

  void operator()(EventSink& sink) const;
};

}  // namespace quorvell::engine
