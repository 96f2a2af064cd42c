#pragma once

#include <memory>

#include "api/collection.hpp"
#include "sections/chat/chat_bots.hpp"
#include "sections/chat/chat_collection.hpp"
#include "sections/chat/chat_messages.hpp"
#include "sections/chat/chat_routes.hpp"
#include "sections/chat/chat_turns.hpp"
#include "storage/collection_store.hpp"

namespace quorvell::engine {

// The chat's state, shared by its routes and by the replies that outlive a request.
struct ChatSection : ChatContext {
  explicit ChatSection(const ChatContext& context)
      : ChatContext(context), conversations(db, ids, collection), messages(db, ids, conversations), bots(db) {}

  // The conversation with `id`; 404 when there is none.
  [[nodiscard]] std::expected<nlohmann::json, ApiError> conversation(const std::string& id) const {
    auto found = conversations.get(id);
    if (!found) return std::unexpected(internal_error(found.error()));
    if (!*found) return std::unexpected(not_found(collection.not_found));
    return std::move(**found);
  }

  // Before the store, which keeps a reference to it.
  const Collection collection = chat_conversation_collection();
  CollectionStore conversations;
  ChatMessages messages;
  ChatBots bots;
  ChatTurns turns;
};

}  // namespace quorvell::engine
