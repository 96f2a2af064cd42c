/*
 * Builds this wire format's streaming chat request and paged model-list request, and turns its
 * streamed events into deltas. chat_request maps messages to contents, sends the text system_text
 * gives as systemInstruction, and asks for thoughts unless the endpoint has dropped
 * thinkingConfig. stream_decoder returns a new GeminiDecoder on each call; it reports text and
 * reasoning to the sink and keeps the finish reason and the last usage seen. model_list_request
 * and read_model_page alternate, each answer's page token feeding the next request.
 */
#include "llm/gemini_protocol.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "llm/wire_json.hpp"
#include "web/url.hpp"

namespace quorvell::engine::llm {

using nlohmann::json;

namespace {

constexpr const char* kThinkingConfig = "thinkingConfig";
constexpr std::string_view kModelsPrefix = "models/";

std::string without_models_prefix(const std::string& name) {
  // Names may carry the models/ prefix; stripping it keeps the URL from holding it twice and lists
  // bare ids.
  return name.starts_with(kModelsPrefix) ? name.substr(kModelsPrefix.size()) : name;
}

std::vector<std::string> key_header(const ProviderEndpoint& endpoint) {
  // With no key, no header is sent rather than one holding an empty key.
  if (endpoint.api_key.empty()) return {};
  return {"x-goog-api-key: " + endpoint.api_key};
}

json parts_of(const ChatMessage& message) {
  json parts = json::array();
  for (const auto& part : message.parts) {
    if (const auto* text = std::get_if<TextPart>(&part)) {
      parts.push_back({{"text", text->text}});
    } else {
      const auto& image = std::get<ImagePart>(part);
      parts.push_back({{"inlineData", {{"mimeType", image.media_type}, {"data", image.base64_data}}}});
    }
  }
  return parts;
}

class GeminiDecoder final : public StreamDecoder {
 public:
  std::expected<void, StreamFailure> read(const SseEvent& event, DeltaSink& sink) override {
    auto chunk = parse_chunk(event.data);
    if (!chunk) return std::unexpected(chunk.error());
    // A chunk that does not parse, or that carries an error, ends the stream before any of its
    // parts reach the sink.
    if (auto failure = error_in_stream(*chunk)) return std::unexpected(*failure);
    const json* candidates = find_array(*chunk, "candidates");
    if (candidates && !candidates->empty()) {
      // Only the first candidate is read.
      const json& candidate = candidates->front();
      const json* content = find_object(candidate, "content");
      const json* parts = content ? find_array(*content, "parts") : nullptr;
      for (const json& part : parts ? *parts : json::array()) {
        const std::string* text = find_string(part, "text");
        // Parts without text or with empty text are skipped, so the sink never gets an empty
        // delta.
        if (!text || text->empty()) continue;
        // A part is reasoning only when thought is exactly true.
        bool thought = part.contains("thought") && part["thought"] == true;
        thought ? sink.reasoning(*text) : sink.text(*text);
      }
      if (const std::string* reason = find_string(candidate, "finishReason")) {
        finish_reason_ = *reason;
        // Any finishReason marks the answer complete; later chunks may still bring usage.
        complete_ = true;
      }
    }
    // Every chunk may carry the running totals; the last one holds.
    if (const json* usage = find_object(*chunk, "usageMetadata")) {
      // Thought tokens are added to completion, as TokenUsage requires; e.g. 120 candidate and 80
      // thought tokens give 200.
      usage_ = TokenUsage{count(*usage, "promptTokenCount"),
                          count(*usage, "candidatesTokenCount") + count(*usage, "thoughtsTokenCount")};
    }
    return {};
  }
};

}  // namespace

UpstreamRequest GeminiProtocol::chat_request(const ProviderEndpoint& endpoint,
                                             const ChatRequest& request) const {
  json contents = json::array();
  for (const auto& message : request.messages) {
    // System messages are skipped here; assistant turns go out with role model, every other role
    // as user.
    if (message.role == Role::system) continue;
    contents.push_back(
        {{"role", message.role == Role::assistant ? "model" : "user"}, {"parts", parts_of(message)}});
  }
  json config = json::object();
  if (request.temperature) config["temperature"] = *request.temperature;
  if (request.max_output_tokens) config["maxOutputTokens"] = *request.max_output_tokens;
  // Once thinkingConfig is recorded in the endpoint's dropped fields, later requests leave it out.
  if (!endpoint.dropped_fields.contains(kThinkingConfig)) {
    config[kThinkingConfig] = {{"includeThoughts", true}};
  }
  json body = {{"contents", std::move(contents)}};
  // generationConfig is sent only when it holds a field, which it may not once thinkingConfig is
  // dropped and no temperature or limit is set.
  if (!config.empty()) body["generationConfig"] = std::move(config);
  if (std::string system = system_text(request); !system.empty()) {
    body["systemInstruction"] = {{"parts", json::array({{{"text", system}}})}};
  }

  // The model is percent-encoded so characters in its name cannot change the path; alt=sse asks
  // for server-sent events.
  return {.post = true,
          .url = base_without_slash(endpoint.base_url) + "/models/" +
                 percent_encode(without_models_prefix(request.model)) + ":streamGenerateContent?alt=sse",
          .headers = key_header(endpoint),
          .body = body_text(body)};
}

std::unique_ptr<StreamDecoder> GeminiProtocol::stream_decoder() const {
  return std::make_unique<GeminiDecoder>();
}

std::vector<std::string> GeminiProtocol::optional_fields() const { return {kThinkingConfig}; }

UpstreamRequest GeminiProtocol::model_list_request(const ProviderEndpoint& endpoint,
                                                   const std::string& page) const {
  std::string url = base_without_slash(endpoint.base_url) + "/models?pageSize=1000";
  // The first page passes an empty token; later ones pass the previous answer's nextPageToken.
  if (!page.empty()) url += "&pageToken=" + percent_encode(page);
  return {.post = false, .url = url, .headers = key_header(endpoint), .body = {}};
}

std::expected<ModelPage, std::string> GeminiProtocol::read_model_page(const std::string& body) const {
  // Parsing with exceptions off gives a discarded value for bad JSON, which has no models array
  // and so reports the error.
  json answer = json::parse(body, nullptr, false);
  const json* models = find_array(answer, "models");
  if (!models) return std::unexpected(std::string("the model list is not the expected JSON"));
  ModelPage page;
  for (const json& model : *models) {
    const std::string* name = find_string(model, "name");
    const json* methods = find_array(model, "supportedGenerationMethods");
    // Entries lacking a name or the generateContent method are left out.
    if (!name || !methods || std::find(methods->begin(), methods->end(), "generateContent") == methods->end()) continue;
    page.models.push_back(without_models_prefix(*name));
  }
  if (const std::string* next = find_string(answer, "nextPageToken")) page.next_page = *next;
  return page;
}

}  // namespace quorvell::engine::llm
