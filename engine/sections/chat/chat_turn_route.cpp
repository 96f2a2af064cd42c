/*
 * Handles the request that starts a streamed turn. The body is validated against turn_fields, and
 * a model is planned from the providers and the conversation, with the turn's provider and model
 * laid over it. A place is then taken in ChatTurns and the user message is stored through
 * begin_turn. The answer carries a ChatReply as its event producer, and the reply owns the hold,
 * so the place stays taken until the reply is destroyed. Every refusal happens before streaming
 * and is answered as a JSON error.
 */
#include "sections/chat/chat_turn_route.hpp"

#include "api/collection.hpp"
#include "core/utf8.hpp"
#include "sections/chat/chat_reply.hpp"
#include "sections/chat/chat_section.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

constexpr std::size_t kContentCharacters = 100000;

const std::vector<Field>& turn_fields() {
  static const std::vector<Field> fields = {
      {.name = "content", .nullable = false, .max_length = kContentCharacters, .trim = true},
      {.name = "provider_id", .max_length = 64},
      {.name = "model", .max_length = 200},
      {.name = "system_prompt", .max_length = kSystemPromptCharacters},
      {.name = "temperature", .type = FieldType::number, .nullable = false, .min_value = 0.0, .max_value = 2.0},
      {.name = "regenerate", .type = FieldType::boolean, .nullable = false},
  };
  return fields;
}

// A key sent with null yields a JSON null rather than nullopt, so a null setting is kept apart
// from an absent one.
std::optional<nlohmann::json> sent(const nlohmann::json& fields, const char* name) {
  auto found = fields.find(name);
  if (found == fields.end()) return std::nullopt;
  return *found;
}

std::string text_of(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : ""; }

// The model the turn asks for: the one it names (or the conversation's) when its provider is
// usable, else the default, reported as a failover from the one asked for.
std::optional<PlannedModel> plan_model(const std::vector<llm::Provider>& providers, const nlohmann::json& conversation) {
  const std::string asked_provider = text_of(conversation["provider_id"]);
  const std::string asked_model = text_of(conversation["model"]);
  const llm::Provider* provider = llm::find_provider(providers, asked_provider);
  // An asked provider that is usable but has neither an asked model nor a default model falls
  // through to the fallback.
  if (provider && provider->usable()) {
    const std::string model = asked_model.empty() ? provider->default_model : asked_model;
    if (!model.empty()) return PlannedModel{{provider->id, model}, provider->name, std::nullopt};
  }
  const llm::Provider* fallback = llm::usable_default(providers);
  // Used only when usable_default finds nothing: it picks the first usable provider with a default
  // model.
  for (const auto& each : providers) {
    if (!fallback && each.usable() && !each.default_model.empty()) fallback = &each;
  }
  if (!fallback) return std::nullopt;
  PlannedModel planned{{fallback->id, fallback->default_model}, fallback->name, std::nullopt};
  // Failover is reported only when a provider was asked for. It names the provider if it is known,
  // else the raw id, with "-" for no model; for example, an unknown id "x" with no model gives "x
  // / -".
  if (!asked_provider.empty()) {
    planned.failover_from = (provider ? provider->name : asked_provider) + " / " + (asked_model.empty() ? "-" : asked_model);
  }
  return planned;
}

const Localized kUnconfigured{"还没有启用任何大模型：请先在「大模型配置」中填入任意厂商的 API Key（或配置本地 Ollama）。",
                              "No model is enabled: add an API key for any vendor (or a local Ollama) in LLM Models first."};

ApiResult start_turn(const std::shared_ptr<ChatSection>& chat, const ApiRequest& request) {
  // Taken before validation and storage, so the reply's latency counts them too.
  const auto arrived = std::chrono::steady_clock::now();
  const std::string& id = request.params.at("id");
  auto body = json_object_body(request);
  if (!body) return std::unexpected(body.error());
  auto fields = validate_changes(turn_fields(), *body);
  if (!fields) return std::unexpected(fields.error());
  TurnStart turn;
  turn.regenerate = fields->value("regenerate", false);
  turn.content = fields->value("content", "");
  // Only a regeneration may send empty content, since it reuses the last user message.
  if (!turn.regenerate && turn.content.empty()) {
    return std::unexpected(bad_request({"字段 content 不能为空。", "Field content must not be empty."}));
  }
  turn.provider_id = sent(*fields, "provider_id");
  turn.model = sent(*fields, "model");
  turn.system_prompt = sent(*fields, "system_prompt");
  if (auto temperature = sent(*fields, "temperature")) turn.temperature = temperature->get<double>();

  auto conversation = chat->conversation(id);
  if (!conversation) return std::unexpected(conversation.error());
  auto providers = chat->llm->providers.providers();
  if (!providers) return std::unexpected(internal_error(providers.error()));
  // This overlaid copy serves only the planning; begin_turn is what saves the settings.
  nlohmann::json asked = std::move(*conversation);
  if (turn.provider_id) asked["provider_id"] = *turn.provider_id;
  if (turn.model) asked["model"] = *turn.model;
  auto planned = plan_model(*providers, asked);
  // 409 when no provider can answer.
  if (!planned) return std::unexpected(ApiError{409, kUnconfigured});

  // Taken after all checks that write nothing and before the user message is stored. If begin_turn
  // fails, the hold is destroyed on return and the place is freed.
  auto hold = chat->turns.start(id);
  if (!hold) return std::unexpected(refusal_error(hold.error()));
  auto begun = chat->messages.begin_turn(id, turn);
  if (!begun) return std::unexpected(begun.error());
  ChatReply reply{.chat = chat,
                  .hold = std::move(*hold),
                  .turn = std::move(*begun),
                  .regenerate = turn.regenerate,
                  .planned = std::move(*planned),
                  .accept_language = request.accept_language,
                  .arrived = arrived};
  return Reply{.status = 200, .events = std::move(reply)};
}

}  // namespace

void add_chat_turn_route(Router& router, const std::shared_ptr<ChatSection>& chat) {
  router.add(verb::post, "/api/v1/chat/conversations/{id}/stream",
             [chat](const ApiRequest& request) { return start_turn(chat, request); });
}

}  // namespace quorvell::engine
