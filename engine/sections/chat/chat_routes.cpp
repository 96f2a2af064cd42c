/*
 * Registers the chat endpoints on one ChatSection, which every handler captures by shared pointer
 * so that it outlives requests and the replies they start. The tables are made first, and a
 * failure there adds no routes. The generic collection routes are mounted over the section's
 * conversation store, followed by create, delete, listing and clearing of messages, compaction,
 * export, the bots and the streamed turn. Deleting, clearing and compacting by hand coordinate
 * with running replies through the section's ChatTurns, and each successful change publishes one
 * event.
 */
#include "sections/chat/chat_routes.hpp"

#include "api/collection_routes.hpp"
#include "sections/chat/chat_compaction.hpp"
#include "sections/chat/chat_export.hpp"
#include "sections/chat/chat_section.hpp"
#include "sections/chat/chat_turn_route.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// How long deleting or clearing waits for a running reply to store what it has.
constexpr auto kStopWait = std::chrono::seconds(5);

ApiResult create_conversation(ChatSection& chat, const ApiRequest& request) {
  auto body = json_object_body(request);
  if (!body) return std::unexpected(body.error());
  // Only an absent title gets the default in the UI locale; a title sent as null is left for
  // validation.
  if (!body->contains("title")) (*body)["title"] = new_chat_title().in(ui_locale(chat.db));
  auto values = validate_new_record(chat.collection.fields, *body);
  if (!values) return std::unexpected(values.error());
  auto record = chat.conversations.insert(*values);
  if (!record) return std::unexpected(internal_error(record.error()));
  chat.publish("chat.created", {{"id", (*record)["id"]}});
  return Reply{201, std::move(*record)};
}

// Deletes the conversation, or only its messages, once a reply running in it has stopped.
ApiResult remove(ChatSection& chat, const std::string& id, bool whole) {
  // A reply that stops in time stores what it has before the messages go. After kStopWait the
  // deletion goes ahead whether or not the reply has ended.
  chat.turns.stop_and_wait(id, kStopWait);
  auto removed = whole ? chat.messages.remove_conversation(id) : chat.messages.clear(id);
  if (!removed) return std::unexpected(internal_error(removed.error()));
  // false means the id is unknown, which is answered with 404 after the wait.
  if (!*removed) return std::unexpected(not_found(chat.collection.not_found));
  chat.publish(whole ? "chat.deleted" : "chat.updated", {{"id", id}});
  return Reply{204, nullptr};
}

ApiResult list_messages(ChatSection& chat, const std::string& id) {
  // The existence check comes first, so an unknown id gives 404 rather than an empty list.
  if (auto conversation = chat.conversation(id); !conversation) return std::unexpected(conversation.error());
  auto messages = chat.messages.list(id);
  if (!messages) return std::unexpected(internal_error(messages.error()));
  return Reply{200, nlohmann::json(std::move(*messages))};
}

// Compacts by hand, holding the conversation's reply place so that no turn starts meanwhile.
ApiResult compact_by_hand(ChatSection& chat, const std::string& id) {
  // The 404 check comes before taking the place. The place is released when `hold` is destroyed on
  // return, and its stop token lets a delete or clear end the compaction.
  if (auto conversation = chat.conversation(id); !conversation) return std::unexpected(conversation.error());
  auto hold = chat.turns.start(id);
  if (!hold) return std::unexpected(refusal_error(hold.error()));
  auto result = compact(chat, id, kKeptByHand, (*hold)->stopped());
  if (!result) return std::unexpected(internal_error(result.error()));
  // The answer is returned either way; the event is sent only when something was compacted.
  if (result->compacted) chat.publish("chat.updated", {{"id", id}});
  return Reply{200, result->answer()};
}

void add_bot_routes(Router& router, const std::shared_ptr<ChatSection>& chat) {
  router.add(verb::get, "/api/v1/chat/bots", [chat](const ApiRequest&) -> ApiResult {
    auto bots = chat->bots.list(ui_locale(chat->db));
    if (!bots) return std::unexpected(internal_error(bots.error()));
    return Reply{200, nlohmann::json(std::move(*bots))};
  }, Pace::quick);
  router.add(verb::put, "/api/v1/chat/bots/{key}", [chat](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    auto bot = chat->bots.update(request.params.at("key"), *body, ui_locale(chat->db));
    if (!bot) return std::unexpected(bot.error());
    // Bot changes publish "chat.updated" with the bot's key as the id.
    chat->publish("chat.updated", {{"id", request.params.at("key")}});
    return Reply{200, std::move(*bot)};
  });
  router.add(verb::post, "/api/v1/chat/bots/{key}/reset", [chat](const ApiRequest& request) -> ApiResult {
    auto bot = chat->bots.reset(request.params.at("key"), ui_locale(chat->db));
    if (!bot) return std::unexpected(bot.error());
    chat->publish("chat.updated", {{"id", request.params.at("key")}});
    return Reply{200, std::move(*bot)};
  });
}

}  // namespace

std::expected<void, std::string> add_chat_routes(Router& router, const ChatContext& context) {
  auto chat = std::make_shared<ChatSection>(context);
  // The first table error is returned unchanged.
  if (auto made = chat->conversations.ensure_table(); !made) return made;
  if (auto made = ensure_chat_tables(context.db); !made) return made;
  const std::string conversations = "/api/v1/chat/conversations";
  const std::string one = conversations + "/{id}";
  // The list, one record and PATCH as for every collection; the store lives as long as `chat`.
  add_collection_routes(router, std::shared_ptr<CollectionStore>(chat, &chat->conversations), context.publish);
  router.add(verb::post, conversations, [chat](const ApiRequest& request) { return create_conversation(*chat, request); });
  router.add(verb::delete_, one, [chat](const ApiRequest& request) {
    return remove(*chat, request.params.at("id"), true);
  });
  router.add(verb::get, one + "/messages", [chat](const ApiRequest& request) {
    return list_messages(*chat, request.params.at("id"));
  }, Pace::quick);
  router.add(verb::delete_, one + "/messages", [chat](const ApiRequest& request) {
    return remove(*chat, request.params.at("id"), false);
  });
  router.add(verb::post, one + "/compact", [chat](const ApiRequest& request) {
    return compact_by_hand(*chat, request.params.at("id"));
  }, Pace::outbound);
  router.add(verb::post, one + "/export-note", [chat](const ApiRequest& request) {
    return export_chat_note(*chat, chat->vault, request.params.at("id"));
  });
  add_bot_routes(router, chat);
  add_chat_turn_route(router, chat);
  return {};
}

}  // namespace quorvell::engine
