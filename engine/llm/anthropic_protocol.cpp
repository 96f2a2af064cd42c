/*
 * Turns the engine's chat and model-list requests into the provider's messages-API requests, and
 * decodes its server-sent event stream. chat_request builds the JSON body with system text split
 * out. stream_decoder hands each stream a fresh AnthropicDecoder, which forwards text and
 * reasoning deltas to the sink and keeps the stop reason, token usage and whether message_stop
 * arrived. Model lists are paged: read_model_page turns last_id into the next page, and
 * model_list_request sends it back as after_id.
 */
#include "llm/anthropic_protocol.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "llm/wire_json.hpp"
#include "web/url.hpp"

namespace quorvell::engine::llm {

using nlohmann::json;

namespace {

// The versioned API root: the base itself when it ends in "/v1".
std::string api_root(const std::string& base_url) {
  std::string base = base_without_slash(base_url);
  return base.ends_with("/v1") ? base : base + "/v1";
}

std::vector<std::string> headers_for(const ProviderEndpoint& endpoint) {
  std::vector<std::string> headers = {"anthropic-version: 2023-06-01"};
  // Without a key no key header is sent at all.
  if (!endpoint.api_key.empty()) headers.push_back("x-api-key: " + endpoint.api_key);
  return headers;
}

json content_blocks(const ChatMessage& message) {
  json blocks = json::array();
  // Part order is kept. Each text part becomes a text block and each image part a base64 image
  // block with its media type.
  for (const auto& part : message.parts) {
    if (const auto* text = std::get_if<TextPart>(&part)) {
      blocks.push_back({{"type", "text"}, {"text", text->text}});
    } else {
      const auto& image = std::get<ImagePart>(part);
      blocks.push_back({{"type", "image"},
                        {"source",
                         {{"type", "base64"}, {"media_type", image.media_type}, {"data", image.base64_data}}}});
    }
  }
  return blocks;
}

class AnthropicDecoder final : public StreamDecoder {
 public:
  std::expected<void, StreamFailure> read(const SseEvent& event, DeltaSink& sink) override {
    auto chunk = parse_chunk(event.data);
    // Unparsable data or an error object in the stream ends the stream with a failure. Events
    // without a type are skipped.
    if (!chunk) return std::unexpected(chunk.error());
    if (auto failure = error_in_stream(*chunk)) return std::unexpected(*failure);
    const std::string* type = find_string(*chunk, "type");
    if (!type) return {};
    if (*type == "content_block_delta") {
      const json* delta = find_object(*chunk, "delta");
      if (!delta) return {};
      // An empty text falls through to the thinking field, so reasoning is forwarded only when the
      // delta carries no non-empty text.
      if (const std::string* text = find_string(*delta, "text"); text && !text->empty()) {
        sink.text(*text);
      } else if (const std::string* thinking = find_string(*delta, "thinking");
                 thinking && !thinking->empty()) {
        sink.reasoning(*thinking);
      }
    } else if (*type == "message_start") {
      if (const json* message = find_object(*chunk, "message")) take_usage(*message);
    } else if (*type == "message_delta") {
      if (const json* delta = find_object(*chunk, "delta")) {
        if (const std::string* reason = find_string(*delta, "stop_reason")) finish_reason_ = *reason;
      }
      take_usage(*chunk);
    } else if (*type == "message_stop") {
      complete_ = true;
    }
    return {};
  }

 private:
  // Input tokens come with the start; output tokens grow and the last count holds.
  void take_usage(const json& holder) {
    const json* usage = find_object(holder, "usage");
    if (!usage) return;
    // For example, a start with input_tokens 25 and a delta with output_tokens 120 give prompt 25
    // and completion 120. A field is only overwritten when present.
    TokenUsage& kept = usage_ ? *usage_ : usage_.emplace();
    if (usage->contains("input_tokens")) kept.prompt_tokens = count(*usage, "input_tokens");
    if (usage->contains("output_tokens")) kept.completion_tokens = count(*usage, "output_tokens");
  }
};

}  // namespace

UpstreamRequest AnthropicProtocol::chat_request(const ProviderEndpoint& endpoint,
                                                const ChatRequest& request) const {
  json messages = json::array();
  for (const auto& message : request.messages) {
    // System messages are left out here and sent once through system_text. Every non-assistant
    // role is sent as "user".
    if (message.role == Role::system) continue;
    messages.push_back({{"role", message.role == Role::assistant ? "assistant" : "user"},
                        {"content", content_blocks(message)}});
  }
  json body = {{"model", request.model},
               {"messages", std::move(messages)},
               {"max_tokens", request.max_output_tokens.value_or(kDefaultMaxTokens)},
               {"stream", true}};
  if (std::string system = system_text(request); !system.empty()) body["system"] = system;
  // 1.4 becomes 1.0 and -0.2 becomes 0.0.
  if (request.temperature) body["temperature"] = std::clamp(*request.temperature, 0.0, 1.0);

  UpstreamRequest upstream{.post = true,
                           .url = api_root(endpoint.base_url) + "/messages",
                           .headers = headers_for(endpoint),
                           .body = body_text(body)};
  upstream.headers.push_back("Accept: text/event-stream");
  return upstream;
}

std::unique_ptr<StreamDecoder> AnthropicProtocol::stream_decoder() const {
  return std::make_unique<AnthropicDecoder>();
}

UpstreamRequest AnthropicProtocol::model_list_request(const ProviderEndpoint& endpoint,
                                                      const std::string& page) const {
  std::string url = api_root(endpoint.base_url) + "/models?limit=1000";
  // The page token is percent-encoded. An empty token asks for the first page.
  if (!page.empty()) url += "&after_id=" + percent_encode(page);
  return {.post = false, .url = url, .headers = headers_for(endpoint), .body = {}};
}

std::expected<ModelPage, std::string> AnthropicProtocol::read_model_page(const std::string& body) const {
  auto page = read_id_list(body, "data", "id");
  if (!page) return page;
  json answer = json::parse(body, nullptr, false);
  // A next page is set only when has_more is exactly true and last_id is a string. Otherwise
  // next_page stays unset and paging ends.
  if (answer.is_object() && answer.contains("has_more") && answer["has_more"] == true) {
    if (const std::string* last = find_string(answer, "last_id")) page->next_page = *last;
  }
  return page;
}

}  // namespace quorvell::engine::llm
