/*
 * Builds the wire forms of the fake provider's three protocols as functions of a request, a script
 * rule or a model list, holding no state of their own. chat_protocol_of and list_protocol_of
 * choose a Protocol from the request. check_key and read_chat_call then either give a Refusal,
 * which error_body turns into the protocol's error body, or a ChatCall, which answer_frames turns
 * into a list of Frames ready to write in order. pieces_of and usage_of apply the same test, so a
 * rule with neither "reasoning" nor "text" gets a default answer that reports usage.
 */
#include "fake_wire_forms.hpp"

#include <algorithm>
#include <charconv>

#include "web/url.hpp"

namespace quorvell::engine::testing::fake_wire {

using nlohmann::json;
namespace http = boost::beast::http;

namespace {

// An absent header and an empty one both give an empty string, so callers cannot tell them apart.
std::string header(const Request& request, const char* name) {
  auto found = request.find(name);
  return found == request.end() ? std::string() : std::string(found->value());
}

// The text of a message's content in any of the three forms: a string, a list of typed
// parts, or Gemini's parts.
std::string text_of(const json& content) {
  if (content.is_string()) return content.get<std::string>();
  std::string text;
  // Any other shape, such as a number, null or an object, yields an empty text.
  if (!content.is_array()) return text;
  // Parts without a string "text" field are skipped and the rest are joined with no separator:
  // [{"text":"a"},{"type":"image"},{"text":"b"}] gives "ab".
  for (const auto& part : content) {
    if (part.is_object() && part.contains("text") && part["text"].is_string()) {
      text += part["text"].get<std::string>();
    }
  }
  return text;
}

std::string last_user_text(const json& turns, const char* content_field) {
  // Walks from the newest turn back, so the last user turn wins. A user turn lacking the content
  // field is passed over, and a list with no user turn gives "".
  for (auto it = turns.rbegin(); it != turns.rend(); ++it) {
    if (it->is_object() && it->value("role", "") == "user" && it->contains(content_field)) {
      return text_of((*it)[content_field]);
    }
  }
  return "";
}

// Unlisted statuses fall back by class: 502 gives "api_error" and 422 gives
// "invalid_request_error".
std::string anthropic_error_type(unsigned status) {
  switch (status) {
    case 401: return "authentication_error";
    case 403: return "permission_error";
    case 404: return "not_found_error";
    case 413: return "request_too_large";
    case 429: return "rate_limit_error";
    case 529: return "overloaded_error";
    default: return status >= 500 ? "api_error" : "invalid_request_error";
  }
}

// Unlisted statuses fall back by class: 500 gives "INTERNAL" and 401 gives "FAILED_PRECONDITION".
std::string gemini_status(unsigned status) {
  switch (status) {
    case 400: return "INVALID_ARGUMENT";
    case 403: return "PERMISSION_DENIED";
    case 404: return "NOT_FOUND";
    case 429: return "RESOURCE_EXHAUSTED";
    case 503: return "UNAVAILABLE";
    default: return status >= 500 ? "INTERNAL" : "FAILED_PRECONDITION";
  }
}

// One server-sent event as a bare data line, closed by the blank line that ends an event.
std::string sse(const json& data) { return "data: " + data.dump() + "\n\n"; }
// The named form, with the event type on its own line before the data, as the Anthropic stream
// uses.
std::string sse(const char* event, const json& data) {
  return std::string("event: ") + event + "\ndata: " + data.dump() + "\n\n";
}

// The reasoning and text pieces of a rule, the text repeated `repeat` times.
struct Pieces {
  std::vector<std::string> reasoning;
  std::vector<std::string> text;
};

// A rule with neither "reasoning" nor "text" gets the default two-piece answer, while a rule with
// only one of them leaves the other list empty. With "text": ["a","b"] and "repeat": 3 the text is
// a,b,a,b,a,b. A repeat of 0 or below gives no text pieces and leaves reasoning untouched.
Pieces pieces_of(const json& rule) {
  Pieces pieces;
  if (!rule.contains("reasoning") && !rule.contains("text")) {
    return {{"Thinking it over."}, {"Hello", " from the fake provider."}};
  }
  pieces.reasoning = rule.value("reasoning", std::vector<std::string>{});
  auto text = rule.value("text", std::vector<std::string>{});
  auto repeat = rule.value("repeat", 1);
  for (int i = 0; i < repeat; ++i) pieces.text.insert(pieces.text.end(), text.begin(), text.end());
  return pieces;
}

// Uses pieces_of's test, so the default answer reports 12 prompt and 8 completion tokens even when
// the rule has its own "usage". A rule with its own pieces reports usage only if it has "usage",
// copied as given.
std::optional<json> usage_of(const json& rule) {
  if (!rule.contains("reasoning") && !rule.contains("text")) {
    return json{{"prompt_tokens", 12}, {"completion_tokens", 8}};
  }
  if (!rule.contains("usage")) return std::nullopt;
  return rule["usage"];
}

std::vector<Frame> openai_frames(const ChatCall& call, const json& rule) {
  auto pieces = pieces_of(rule);
  auto chunk = [&](json delta, json finish) {
    return sse({{"id", "chatcmpl-fake"}, {"object", "chat.completion.chunk"}, {"created", 1},
                {"model", call.model},
                {"choices", {{{"index", 0}, {"delta", std::move(delta)}, {"finish_reason", std::move(finish)}}}}});
  };
  // The opening role chunk and the closing chunks are not marked as deltas, so the "…_after"
  // counts see only reasoning and text pieces.
  std::vector<Frame> frames = {{chunk({{"role", "assistant"}, {"content", ""}}, nullptr), false}};
  const bool think_tag = rule.value("think_tag", false);
  for (std::size_t i = 0; i < pieces.reasoning.size(); ++i) {
    // Without think_tag, reasoning goes in "reasoning_content". With it, reasoning is inlined into
    // "content" inside tags: ["a","b"] gives "<think>a" then "b</think>\n\n", and a single piece
    // gets both tags, "<think>a</think>\n\n".
    if (!think_tag) {
      frames.push_back({chunk({{"reasoning_content", pieces.reasoning[i]}}, nullptr), true});
      continue;
    }
    std::string piece = pieces.reasoning[i];
    if (i == 0) piece = "<think>" + piece;
    if (i + 1 == pieces.reasoning.size()) piece += "</think>\n\n";
    frames.push_back({chunk({{"content", piece}}, nullptr), true});
  }
  for (const auto& piece : pieces.text) frames.push_back({chunk({{"content", piece}}, nullptr), true});
  frames.push_back({chunk(json::object(), "stop"), false});
  // Sent only when the rule reports usage and the request set stream_options.include_usage.
  // total_tokens is the sum, so 12 and 8 give 20, and the empty choices list marks a usage-only
  // chunk.
  if (auto usage = usage_of(rule); usage && call.usage_requested) {
    json counts = *usage;
    counts["total_tokens"] = counts.value("prompt_tokens", 0) + counts.value("completion_tokens", 0);
    frames.push_back({sse({{"id", "chatcmpl-fake"}, {"object", "chat.completion.chunk"},
                           {"choices", json::array()}, {"usage", counts}}),
                      false});
  }
  // The literal terminator of an OpenAI-style stream, which is not JSON.
  frames.push_back({"data: [DONE]\n\n", false});
  return frames;
}

std::vector<Frame> anthropic_frames(const ChatCall& call, const json& rule) {
  auto pieces = pieces_of(rule);
  auto usage = usage_of(rule);
  json message = {{"id", "msg_fake"}, {"type", "message"}, {"role", "assistant"}, {"model", call.model},
                  {"content", json::array()}, {"stop_reason", nullptr}};
  // message_start carries the prompt count and an output count of 1; the rule's completion count
  // arrives later in message_delta.
  if (usage) message["usage"] = {{"input_tokens", usage->value("prompt_tokens", 0)}, {"output_tokens", 1}};
  std::vector<Frame> frames = {{sse("message_start", {{"type", "message_start"}, {"message", message}}), false},
                               {sse("ping", {{"type", "ping"}}), false}};
  // Block indices count only blocks actually sent: with no reasoning the text block is index 0,
  // otherwise it is 1.
  int index = 0;
  auto block = [&](const char* type, const char* delta_type, const char* field,
                   const std::vector<std::string>& list) {
    // An empty list sends no block at all, rather than an empty start/stop pair.
    if (list.empty()) return;
    frames.push_back({sse("content_block_start", {{"type", "content_block_start"}, {"index", index},
                                                  {"content_block", {{"type", type}, {field, ""}}}}),
                      false});
    for (const auto& piece : list) {
      frames.push_back({sse("content_block_delta", {{"type", "content_block_delta"}, {"index", index},
                                                    {"delta", {{"type", delta_type}, {field, piece}}}}),
                        true});
    }
    frames.push_back({sse("content_block_stop", {{"type", "content_block_stop"}, {"index", index}}), false});
    ++index;
  };
  block("thinking", "thinking_delta", "thinking", pieces.reasoning);
  block("text", "text_delta", "text", pieces.text);
  json delta = {{"type", "message_delta"}, {"delta", {{"stop_reason", "end_turn"}, {"stop_sequence", nullptr}}}};
  if (usage) delta["usage"] = {{"output_tokens", usage->value("completion_tokens", 0)}};
  frames.push_back({sse("message_delta", delta), false});
  frames.push_back({sse("message_stop", {{"type", "message_stop"}}), false});
  return frames;
}

std::vector<Frame> gemini_frames(const ChatCall& call, const json& rule) {
  auto pieces = pieces_of(rule);
  auto usage = usage_of(rule);
  // Gemini ends its events with "\r\n\r\n".
  auto chunk = [&](json parts, bool last) {
    json candidate = {{"content", {{"parts", std::move(parts)}, {"role", "model"}}}, {"index", 0}};
    if (last) candidate["finishReason"] = "STOP";
    json data = {{"candidates", {candidate}}, {"modelVersion", call.model}};
    // Usage and finishReason ride only on the last chunk; 12 and 8 give a totalTokenCount of 20.
    if (usage && last) {
      long long prompt = usage->value("prompt_tokens", 0);
      long long completion = usage->value("completion_tokens", 0);
      data["usageMetadata"] = {{"promptTokenCount", prompt}, {"candidatesTokenCount", completion},
                               {"totalTokenCount", prompt + completion}};
    }
    return "data: " + data.dump() + "\r\n\r\n";
  };
  // There is no opening event: each piece is a whole response chunk, and reasoning pieces are
  // marked "thought": true.
  std::vector<Frame> frames;
  for (const auto& piece : pieces.reasoning) {
    frames.push_back({chunk({{{"text", piece}, {"thought", true}}}, false), true});
  }
  for (const auto& piece : pieces.text) frames.push_back({chunk({{{"text", piece}}}, false), true});
  // The final chunk carries an empty text part and is never a delta, whatever the rule says.
  frames.push_back({chunk({{{"text", ""}}}, true), false});
  return frames;
}

}  // namespace

// Only the path's ending decides, so any prefix such as a version segment or a model name works.
std::optional<Protocol> chat_protocol_of(const std::string& path) {
  if (path.ends_with("/chat/completions")) return Protocol::openai;
  if (path.ends_with("/messages")) return Protocol::anthropic;
  if (path.ends_with(":streamGenerateContent")) return Protocol::gemini;
  return std::nullopt;
}

Protocol list_protocol_of(const std::string& path, const Request& request) {
  // The anthropic-version header is checked first, so a request carrying it counts as Anthropic
  // even under "/v1beta/". Anything that is neither Anthropic nor Gemini gets the OpenAI-style
  // list.
  if (request.find("anthropic-version") != request.end()) return Protocol::anthropic;
  if (path.find("/v1beta/") != std::string::npos || request.find("x-goog-api-key") != request.end()) {
    return Protocol::gemini;
  }
  return Protocol::openai;
}

std::optional<Refusal> check_key(Protocol protocol, const Request& request, const std::string& key) {
  switch (protocol) {
    case Protocol::openai:
      // The Authorization header must equal "Bearer " plus the key exactly. An empty key skips the
      // check entirely.
      if (!key.empty() && header(request, "authorization") != "Bearer " + key) {
        return Refusal{401, "Incorrect API key provided. You can find your API key in your account settings."};
      }
      return std::nullopt;
    case Protocol::anthropic:
      // The version header is required even when the script sets no key, so it is checked before
      // the key.
      if (header(request, "anthropic-version").empty()) {
        return Refusal{400, "anthropic-version: header is required"};
      }
      if (!key.empty() && header(request, "x-api-key") != key) return Refusal{401, "invalid x-api-key"};
      return std::nullopt;
    case Protocol::gemini:
      // The Gemini key is read only from the x-goog-api-key header: a missing header gives 403 and
      // a wrong value gives 400.
      if (key.empty()) return std::nullopt;
      if (header(request, "x-goog-api-key").empty()) {
        return Refusal{403, "Method doesn't allow unregistered callers (callers without established identity). "
                            "Please use API Key or other form of API consumer identity to call this API."};
      }
      if (header(request, "x-goog-api-key") != key) {
        return Refusal{400, "API key not valid. Please pass a valid API key."};
      }
      return std::nullopt;
  }
  return std::nullopt;
}

std::expected<ChatCall, Refusal> read_chat_call(Protocol protocol, const std::string& path,
                                                const Request& request) {
  ChatCall call;
  call.protocol = protocol;
  // Parsing without exceptions yields a discarded value on bad JSON. That fails is_object just as
  // arrays and scalars do, so all of them get the same 400.
  call.body = json::parse(request.body(), nullptr, false);
  if (!call.body.is_object()) return std::unexpected(Refusal{400, "the request body is not valid JSON"});
  const json& body = call.body;
  // Each protocol's checks run in a fixed order and only the first failing field is reported; an
  // Anthropic body lacking both model and max_tokens is refused for model.
  switch (protocol) {
    case Protocol::openai:
      if (!body.contains("model") || !body["model"].is_string()) {
        return std::unexpected(Refusal{400, "you must provide a model parameter"});
      }
      if (!body.contains("messages") || !body["messages"].is_array() || body["messages"].empty()) {
        return std::unexpected(Refusal{400, "'messages' must contain at least one message"});
      }
      call.model = body["model"];
      call.last_user = last_user_text(body["messages"], "content");
      // Only OpenAI-style requests must opt in to usage, and a missing include_usage counts as
      // false. Anthropic and Gemini calls keep the struct default of true.
      call.usage_requested = body.contains("stream_options") &&
                             body["stream_options"].value("include_usage", false);
      break;
    case Protocol::anthropic:
      if (!body.contains("model") || !body["model"].is_string()) {
        return std::unexpected(Refusal{400, "model: Field required"});
      }
      if (!body.contains("max_tokens") || !body["max_tokens"].is_number_integer()) {
        return std::unexpected(Refusal{400, "max_tokens: Field required"});
      }
      if (!body.contains("messages") || !body["messages"].is_array() || body["messages"].empty()) {
        return std::unexpected(Refusal{400, "messages: Field required"});
      }
      // The value is compared as a JSON number, so 0 and 1 pass while 1.5 or a string is refused.
      if (body.contains("temperature") &&
          (!body["temperature"].is_number() || body["temperature"] < 0 || body["temperature"] > 1)) {
        return std::unexpected(Refusal{400, "temperature: range: 0..1"});
      }
      call.model = body["model"];
      call.last_user = last_user_text(body["messages"], "content");
      break;
    case Protocol::gemini: {
      if (!body.contains("contents") || !body["contents"].is_array() || body["contents"].empty()) {
        return std::unexpected(Refusal{400, "* GenerateContentRequest.contents: contents is not specified"});
      }
      // ".../models/{model}:streamGenerateContent", the model already decoded with the path.
      auto start = path.rfind("/models/");
      // For "/v1beta/models/m1:streamGenerateContent", start points at "/models/", whose length is
      // 8, so the text between it and the last ':' is "m1".
      auto end = path.rfind(':');
      // A path with no "/models/" before its last ':' names no model and gets 404.
      if (start == std::string::npos || end < start) return std::unexpected(Refusal{404, "model not found"});
      call.model = path.substr(start + 8, end - start - 8);
      call.last_user = last_user_text(body["contents"], "parts");
      break;
    }
  }
  return call;
}

std::string error_body(Protocol protocol, unsigned status, const std::string& message) {
  switch (protocol) {
    // OpenAI-style bodies tell server faults (500 and up) from request faults only by "type";
    // param and code are always null.
    case Protocol::openai:
      return json({{"error", {{"message", message}, {"type", status >= 500 ? "server_error" : "invalid_request_error"},
                              {"param", nullptr}, {"code", nullptr}}}})
          .dump();
    case Protocol::anthropic:
      return json({{"type", "error"}, {"error", {{"type", anthropic_error_type(status)}, {"message", message}}}}).dump();
    case Protocol::gemini:
      // Gemini puts the numeric status in "code" next to its status name.
      return json({{"error", {{"code", status}, {"message", message}, {"status", gemini_status(status)}}}}).dump();
  }
  // Reached only for a value outside the three enumerators.
  return "{}";
}

std::vector<Frame> answer_frames(const ChatCall& call, const json& rule) {
  switch (call.protocol) {
    case Protocol::anthropic: return anthropic_frames(call, rule);
    case Protocol::gemini: return gemini_frames(call, rule);
    // OpenAI leaves the switch so that every path through the function ends in a return.
    case Protocol::openai: break;
  }
  return openai_frames(call, rule);
}

std::string malformed_frame(Protocol protocol) {
  // A data line cut off mid-object, so a client's JSON parse of it fails. Anthropic gets it under
  // a named content_block_delta event; every other protocol gets a bare data line.
  return protocol == Protocol::anthropic ? "event: content_block_delta\ndata: {\"type\": \"content_blo\n\n"
                                         : "data: {\"choices\": [{\"delta\": \n\n";
}

std::string model_list_body(Protocol protocol, const std::vector<std::string>& models,
                            std::size_t page_size, const std::string& page, std::size_t padding) {
  // Page tokens differ by protocol: Anthropic's is the id of the last model on the previous page,
  // and Gemini's is a decimal index into the list.
  std::size_t start = 0;
  if (protocol == Protocol::anthropic && !page.empty()) {
    auto found = std::ranges::find(models, page);
    // With models a,b,c and page "b", the page starts at c. An unknown id starts past the end,
    // which gives an empty page with has_more false.
    start = found == models.end() ? models.size() : static_cast<std::size_t>(found - models.begin()) + 1;
  } else if (protocol == Protocol::gemini && !page.empty()) {
    std::size_t from = 0;
    // A token that is not a number leaves from at 0 and restarts the list; a too-large one is
    // clamped and gives an empty page.
    std::from_chars(page.data(), page.data() + page.size(), from);
    start = std::min(models.size(), from);
  }
  // The OpenAI-style list is never paged: page_size and page are ignored and every model comes
  // back at once.
  if (protocol == Protocol::openai) page_size = models.size();
  // With three models, page_size 2 and start 0, end is 2, so a and b are listed and the next page
  // begins at index 2.
  const std::size_t end = std::min(models.size(), start + page_size);
  json answer;
  json items = json::array();
  for (std::size_t i = start; i < end; ++i) {
    switch (protocol) {
      case Protocol::openai:
        items.push_back({{"id", models[i]}, {"object", "model"}, {"created", 0}, {"owned_by", "fake"}});
        break;
      case Protocol::anthropic:
        items.push_back({{"type", "model"}, {"id", models[i]}, {"display_name", models[i]},
                         {"created_at", "2025-01-01T00:00:00Z"}});
        break;
      case Protocol::gemini:
        items.push_back({{"name", "models/" + models[i]},
                         {"supportedGenerationMethods", {"generateContent", "countTokens"}}});
        break;
    }
  }
  switch (protocol) {
    case Protocol::openai: answer = {{"object", "list"}, {"data", items}}; break;
    case Protocol::anthropic:
      // last_id is exactly the token the next call's page must carry, and has_more turns false on
      // the page that holds the last model.
      answer = {{"data", items}, {"has_more", end < models.size()},
                {"first_id", items.empty() ? json(nullptr) : items.front()["id"]},
                {"last_id", items.empty() ? json(nullptr) : items.back()["id"]}};
      break;
    case Protocol::gemini:
      // An embedding model, which a chat model list leaves out.
      if (start == 0) {
        // It is appended after the page's own models and only on a page starting at 0, so that
        // page holds page_size + 1 entries: with a,b,c and page_size 2 it lists a, b and the
        // embedding model.
        items.push_back({{"name", "models/text-embedding-fake"}, {"supportedGenerationMethods", {"embedContent"}}});
      }
      answer = {{"models", items}};
      // The token is the index where this page ended, "2" in that example; the last page carries
      // none.
      if (end < models.size()) answer["nextPageToken"] = std::to_string(end);
      break;
  }
  // Adds a field of spaces, so the body grows by the padding without changing any model entry.
  if (padding > 0) answer["padding"] = std::string(padding, ' ');
  return answer.dump();
}

}  // namespace quorvell::engine::testing::fake_wire
