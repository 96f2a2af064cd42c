/*
 * Builds OpenAI-compatible chat and model-list requests and decodes their event stream.
 * chat_request turns each message into a role and content, asks for streamed usage unless
 * stream_options was dropped, and sends the key as a bearer header. OpenAiDecoder reads the first
 * choice of each event. It sends reasoning fields straight to the sink, passes content through a
 * ThinkTagSplitter, and keeps the latest finish reason and usage.
 */
#include "llm/openai_protocol.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "llm/think_tag_splitter.hpp"
#include "llm/wire_json.hpp"

namespace quorvell::engine::llm {

using nlohmann::json;

namespace {

// optional_fields lists this field, so a 400 naming it lets the caller drop it and retry.
constexpr const char* kStreamOptions = "stream_options";

const char* role_name(Role role) {
  switch (role) {
    case Role::system: return "system";
    case Role::assistant: return "assistant";
    case Role::user: break;
  }
  return "user";
}

// Plain text stays a string, which every compatible server takes; images need the part list.
json message_content(const ChatMessage& message) {
  // A message with no parts also counts as text only and is sent as the joined string.
  bool only_text = std::ranges::all_of(
      message.parts, [](const ContentPart& part) { return std::holds_alternative<TextPart>(part); });
  if (only_text) return joined_text(message);
  json parts = json::array();
  for (const auto& part : message.parts) {
    if (const auto* text = std::get_if<TextPart>(&part)) {
      parts.push_back({{"type", "text"}, {"text", text->text}});
    } else {
      const auto& image = std::get<ImagePart>(part);
      // An image is sent inline as a data URL carrying its media type and base64 payload.
      parts.push_back({{"type", "image_url"},
                       {"image_url", {{"url", "data:" + image.media_type + ";base64," + image.base64_data}}}});
    }
  }
  return parts;
}

std::vector<std::string> key_header(const ProviderEndpoint& endpoint) {
  // No key means no Authorization header at all.
  if (endpoint.api_key.empty()) return {};
  return {"Authorization: Bearer " + endpoint.api_key};
}

class OpenAiDecoder final : public StreamDecoder {
 public:
  std::expected<void, StreamFailure> read(const SseEvent& event, DeltaSink& sink) override {
    // "[DONE]" is the end marker and carries no JSON to parse.
    if (event.data == "[DONE]") {
      complete_ = true;
      return {};
    }
    auto chunk = parse_chunk(event.data);
    if (!chunk) return std::unexpected(chunk.error());
    // An error object inside the stream ends the read with that failure.
    if (auto failure = error_in_stream(*chunk)) return std::unexpected(*failure);
    const json* choices = find_array(*chunk, "choices");
    if (choices && !choices->empty()) {
      // Only the first choice is read; any others are ignored.
      const json& choice = choices->front();
      if (const json* delta = find_object(choice, "delta")) {
        // If a server sends both spellings, both are forwarded, in this order.
        for (const char* field : {"reasoning_content", "reasoning"}) {
          if (const std::string* piece = find_string(*delta, field); piece && !piece->empty()) {
            sink.reasoning(*piece);
          }
        }
        if (const std::string* piece = find_string(*delta, "content"); piece && !piece->empty()) {
          // Content goes through the splitter, which separates a leading think block out as
          // reasoning.
          splitter_.feed(*piece, sink);
        }
      }
      // A later string finish_reason replaces an earlier one.
      if (const std::string* reason = find_string(choice, "finish_reason")) {
        finish_reason_ = *reason;
      }
    }
    if (const json* usage = find_object(*chunk, "usage")) {
      // Each chunk that carries usage replaces the stored value, so the last one counts.
      usage_ = TokenUsage{count(*usage, "prompt_tokens"), count(*usage, "completion_tokens")};
    }
    return {};
  }

  void finish(DeltaSink& sink) override {
    // Flushes any text the splitter was still holding when the stream ended.
    splitter_.finish(sink);
    // Some servers end with the finish reason and close without "[DONE]".
    if (!finish_reason_.empty()) complete_ = true;
  }

 private:
  ThinkTagSplitter splitter_;
};

}  // namespace

UpstreamRequest OpenAiProtocol::chat_request(const ProviderEndpoint& endpoint,
                                             const ChatRequest& request) const {
  json messages = json::array();
  for (const auto& message : request.messages) {
    messages.push_back({{"role", role_name(message.role)}, {"content", message_content(message)}});
  }
  json body = {{"model", request.model}, {"messages", std::move(messages)}, {"stream", true}};
  if (!endpoint.dropped_fields.contains(kStreamOptions)) {
    body[kStreamOptions] = {{"include_usage", true}};
  }
  if (request.temperature) body["temperature"] = *request.temperature;
  // max_output_tokens is sent under the name max_tokens.
  if (request.max_output_tokens) body["max_tokens"] = *request.max_output_tokens;

  UpstreamRequest upstream{.post = true,
                           .url = base_without_slash(endpoint.base_url) + "/chat/completions",
                           .headers = key_header(endpoint),
                           .body = body_text(body)};
  upstream.headers.push_back("Accept: text/event-stream");
  return upstream;
}

std::unique_ptr<StreamDecoder> OpenAiProtocol::stream_decoder() const {
  return std::make_unique<OpenAiDecoder>();
}

std::vector<std::string> OpenAiProtocol::optional_fields() const { return {kStreamOptions}; }

UpstreamRequest OpenAiProtocol::model_list_request(const ProviderEndpoint& endpoint,
                                                   const std::string&) const {
  // The page token is not used; each call requests the same /models URL.
  return {.post = false,
          .url = base_without_slash(endpoint.base_url) + "/models",
          .headers = key_header(endpoint), .body = {}};
}

std::expected<ModelPage, std::string> OpenAiProtocol::read_model_page(const std::string& body) const {
  return read_id_list(body, "data", "id");
}

}  // namespace quorvell::engine::llm
