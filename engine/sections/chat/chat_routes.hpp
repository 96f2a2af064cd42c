#pragma once

#include <expected>
#include <memory>
#include <string>

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "core/record_id.hpp"
#include "llm/llm_services.hpp"
#include "llm/model_gateway.hpp"
#include "storage/database.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine {

// What the chat needs from the engine.
struct ChatContext {
  Database& db;
  RecordIdGenerator& ids;
  std::shared_ptr<llm::LlmServices> llm;
  std::shared_ptr<llm::ModelGateway> gateway;
  VaultWriter& vault;
  PublishEvent publish;
};

// Prepares the chat's tables and adds its endpoints under /api/v1/chat: conversations (list,
// create, read, update, delete), their messages (list, clear), the streamed turn, compaction,
// export to a note, and the role bots. Changes publish "chat.created", "chat.updated" or "chat.deleted" once per request or
// turn. An error text when a table cannot be made.
[[nodiscard]] std::expected<void, std::string> add_chat_routes(Router& router, const ChatContext& context);

}  // namespace quorvell::engine
