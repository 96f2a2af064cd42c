/*
 * Runs one streamed chat reply from the stored messages to the stored answer. A single stop source
 * ends the gateway call when the client goes, when the turn's hold is stopped by deleting or
 * clearing the conversation, or when the answer reaches its size cap. Relay receives the stream,
 * forwards pieces to the client and collects text and reasoning, restarting them at each answering
 * attempt. Afterwards the finish reason is derived from what ended the call, and every path ends
 * with one "chat.updated".
 */
#include "sections/chat/chat_reply.hpp"

#include "core/log.hpp"
#include "core/utf8.hpp"
#include "llm/model_gateway.hpp"
#include "sections/chat/chat_compaction.hpp"
#include "sections/chat/chat_section.hpp"

namespace quorvell::engine {

namespace {

using Steady = std::chrono::steady_clock;

// The longest answer kept; past it the call ends and the answer is stored as cut ("length").
constexpr std::size_t kAnswerBytes = 1u << 20;
// The time limit for the whole gateway call, passed as the request's total_limit.
constexpr auto kReplyLimit = std::chrono::minutes(15);

// A missing, null or non-string value reads as empty, so callers can treat absent settings as
// blank.
std::string text_of(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : ""; }

llm::ChatMessage message(llm::Role role, std::string text) {
  return llm::ChatMessage{.role = role, .parts = {llm::TextPart{std::move(text)}}};
}

// What the model is sent: the system prompt, the summary of older turns, and the messages
// after it up to the turn's user message; never the reasoning of earlier answers.
std::vector<llm::ChatMessage> model_messages(const nlohmann::json& conversation, const std::vector<nlohmann::json>& stored,
                                             const std::string& user_message_id) {
  std::vector<llm::ChatMessage> messages;
  const std::string prompt = trim_blanks(text_of(conversation["system_prompt"]));
  if (!prompt.empty()) messages.push_back(message(llm::Role::system, prompt));
  const std::string summary = text_of(conversation["context_summary"]);
  if (!summary.empty()) {
    messages.push_back(message(llm::Role::system, "Summary of the earlier part of this conversation:\n" + summary));
  }
  // Ids are compared as strings, so this relies on ids sorting in the list's oldest-first order.
  // On a regeneration the earlier answers come after the user message and are cut off here.
  for (const auto& each : uncompacted(stored, conversation)) {
    if (each["id"].get<std::string>() > user_message_id) break;
    // Any role other than "user" is sent as an assistant turn.
    const bool user = each["role"] == "user";
    messages.push_back(message(user ? llm::Role::user : llm::Role::assistant, each["content"].get<std::string>()));
  }
  return messages;
}

// The estimate and summary come from the conversation passed in, so after an automatic compaction
// the client sees the compacted values. "failover_from" is present only when set.
nlohmann::json meta(const TurnBegun& turn, const std::string& provider_id, const std::string& provider_name,
                    const std::string& model, const std::optional<std::string>& failover_from, bool auto_compacted) {
  const auto& conversation = turn.conversation;
  nlohmann::json data = {{"conversation_id", conversation["id"]},
                         {"conversation_title", conversation["title"]},
                         {"provider_id", provider_id},
                         {"provider_name", provider_name},
                         {"model", model},
                         {"auto_compacted", auto_compacted},
                         {"user_message", turn.user_message},
                         {"estimated_context_tokens", conversation["estimated_context_tokens"]},
                         {"context_summary", conversation["context_summary"]}};
  if (failover_from) data["failover_from"] = *failover_from;
  return data;
}

// Relays the gateway's stream to the client and keeps what came of the answering attempt.
class Relay final : public llm::GatewayObserver {
 public:
  // Holds references only, so the sink, reply, turn, stop source and providers must outlive it;
  // the stop source is the one operator() listens to.
  Relay(EventSink& sink, const ChatReply& reply, const TurnBegun& turn, bool auto_compacted, std::stop_source& stop,
        const std::vector<llm::Provider>& providers)
      : sink_(sink), reply_(reply), turn_(turn), auto_compacted_(auto_compacted), stop_(stop), providers_(providers) {}

  void on_answering(const std::string& provider_name, const std::string& model,
                    const std::optional<std::string>& failover_from) override {
    // Each attempt starts the kept answer over, so a failed attempt's partial text is not stored
    // with the next one.
    text.clear();
    reasoning.clear();
    provider_id = reply_.planned.choice.provider_id;
    // The first meta already named the planned model, so no second meta is sent for it. Otherwise
    // the provider id is looked up by name, and the last provider with that name wins.
    if (provider_name == reply_.planned.provider_name && model == reply_.planned.choice.model) return;
    for (const auto& provider : providers_) {
      if (provider.name == provider_name) provider_id = provider.id;
    }
    const std::string asked = reply_.planned.provider_name + " / " + reply_.planned.choice.model;
    sink_.send("meta", meta(turn_, provider_id, provider_name, model, failover_from.value_or(asked), auto_compacted_));
  }
  void on_reasoning(std::string_view delta) override {
    last_piece = Steady::now();
    reasoning += delta;
    sink_.send_piece("reasoning", delta);
  }
  void on_text(std::string_view delta) override {
    if (cut) return;
    // The piece that would pass the cap is dropped whole and later pieces are ignored. For
    // example, with 1048570 bytes kept, a 10-byte delta would make 1048580, which is more than
    // 1048576, so it is dropped and the text stays under the cap.
    if (text.size() + delta.size() > kAnswerBytes) {
      cut = true;
      stop_.request_stop();
      return;
    }
    last_piece = Steady::now();
    text += delta;
    sink_.send_piece("delta", delta);
  }

  std::string text;
  std::string reasoning;
  std::string provider_id;
  // Tells a stop caused by the cap apart from one caused by the client or the conversation.
  bool cut = false;
  // Used for latency_ms; nullopt when no piece came.
  std::optional<Steady::time_point> last_piece;

 private:
  EventSink& sink_;
  const ChatReply& reply_;
  const TurnBegun& turn_;
  bool auto_compacted_;
  std::stop_source& stop_;
  const std::vector<llm::Provider>& providers_;
};

Localized failure(const llm::GatewayResult& result, const std::string& accept_language) {
  const std::string& cause = result.error.pick(accept_language);
  // Without a provider name, the cause alone is given in both languages.
  if (result.provider_name.empty()) return {cause, cause};
  const std::string who = result.provider_name + " / " + result.model;
  return {"模型 " + who + " 回复失败：" + cause, "Model " + who + " failed: " + cause};
}

}  // namespace

void ChatReply::operator()(EventSink& sink) const {
  const std::string conversation_id = turn.conversation["id"];
  const std::string user_message_id = turn.user_message["id"];
  std::stop_source stop;
  // A stop_callback runs at once if its token is already stopped, so a client gone before this
  // point still stops the call.
  std::stop_callback on_client_gone(sink.client_gone(), [&stop] { stop.request_stop(); });
  std::stop_callback on_removed(hold->stopped(), [&stop] { stop.request_stop(); });

  // model_messages filters this list by the conversation in hand, so after compaction it leaves
  // out what the new summary covers.
  auto stored = chat->messages.list(conversation_id);
  auto providers = chat->llm->providers.providers();
  // The user message stored by begin_turn stays; no answer is stored.
  if (!stored || !providers) {
    log_line("chat reply: " + (!stored ? stored.error() : providers.error()));
    sink.send("error", {{"message", Localized{"读取对话失败。", "Reading the conversation failed."}.pick(accept_language)}});
    chat->publish("chat.updated", {{"id", conversation_id}});
    return;
  }
  TurnBegun current = turn;
  bool auto_compacted = false;
  const auto tokens = current.conversation["estimated_context_tokens"];
  // Compacts only when the estimate is an integer above the limit and more than kKeptAutomatically
  // messages are uncompacted. A failed compaction is logged and the turn goes on with the context
  // as it was.
  if (tokens.is_number_integer() && tokens.get<std::int64_t>() > kAutoCompactTokens &&
      uncompacted(*stored, current.conversation).size() > kKeptAutomatically) {
    auto compacted = compact(*chat, conversation_id, kKeptAutomatically, stop.get_token());
    if (!compacted) log_line("chat compaction: " + compacted.error());
    if (compacted && compacted->compacted) {
      current.conversation = compacted->conversation;
      auto_compacted = true;
    }
  }
  sink.send("meta", meta(current, planned.choice.provider_id, planned.provider_name, planned.choice.model,
                         planned.failover_from, auto_compacted));
  // Relay keeps references to `current` and `*providers`, which live until this function returns.
  Relay relay(sink, *this, current, auto_compacted, stop, *providers);
  const auto& conversation = current.conversation;
  llm::GatewayRequest request{.feature = llm::Feature::chat,
                              .messages = model_messages(conversation, *stored, user_message_id),
                              .temperature = conversation["temperature"].is_number()
                                                 ? std::optional<double>(conversation["temperature"].get<double>())
                                                 : std::nullopt,
                              .model = planned.choice,
                              .source_title = text_of(conversation["title"]),
                              .conversation_id = conversation_id,
                              .cancel = stop.get_token(),
                              .total_limit = kReplyLimit};
  const auto result = chat->gateway->call(request, relay);

  // The cap also requests a stop, so a cut answer is excluded here; what remains is the client
  // going away or the conversation being deleted or cleared.
  const bool stopped = stop.stop_requested() && !relay.cut;
  if (relay.text.empty()) {
    // Nothing to keep: reasoning alone makes an empty turn, which providers refuse later.
    if (!stopped) {
      llm::GatewayResult shown = result;
      // A successful call with no text still gets an error message.
      if (result.ok) shown.error = {"模型没有给出回答。", "The model gave no answer."};
      sink.send("error", {{"message", failure(shown, accept_language).pick(accept_language)}});
    }
    chat->publish("chat.updated", {{"id", conversation_id}});
    return;
  }
  ReplyToStore reply{.content = relay.text,
                     .reasoning = relay.reasoning,
                     .provider_id = relay.provider_id.empty() ? result.provider_id : relay.provider_id,
                     .provider_name = result.provider_name,
                     .model = result.model,
                     .prompt_tokens = result.prompt_tokens,
                     .completion_tokens = result.completion_tokens,
                     .tokens_estimated = result.tokens_estimated,
                     .latency_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                       relay.last_piece.value_or(Steady::now()) - arrived)
                                       .count(),
                     .finish_reason = relay.cut ? "length" : stopped ? "stopped" : result.ok ? "stop" : "error"};
  // With `regenerate`, the earlier answers to the user message are replaced.
  auto saved = chat->messages.store_reply(conversation_id, user_message_id, reply, regenerate);
  if (!saved) {
    log_line("chat reply: " + saved.error());
    sink.send("error", {{"message", Localized{"保存回复失败。", "Saving the reply failed."}.pick(accept_language)}});
  } else if (*saved) {
    // A failed attempt that produced text sends the error first, then "done" with the partial
    // answer as stored.
    if (reply.finish_reason == "error") sink.send("error", {{"message", failure(result, accept_language).pick(accept_language)}});
    sink.send("done", {{"message", **saved}});
  }
  chat->publish("chat.updated", {{"id", conversation_id}});
}

}  // namespace quorvell::engine
