/*
 * Reads provider JSON without throwing. Each finder returns a pointer only when the key exists and
 * holds the wanted kind, so callers test for null rather than catch type errors. Parsing uses the
 * non-throwing form of json::parse, which yields a discarded value on bad input. That value is not
 * an object, so the finders treat it like a missing field. The stream and error helpers build on
 * the finders to turn a provider's error shapes into a StreamFailure or a message, and the text
 * helpers join message parts for the request builders.
 */
#include "llm/wire_json.hpp"

namespace quorvell::engine::llm {

using nlohmann::json;

const json* find_object(const json& from, const char* key) {
  if (!from.is_object()) return nullptr;
  auto found = from.find(key);
  return found != from.end() && found->is_object() ? &*found : nullptr;
}

const json* find_array(const json& from, const char* key) {
  if (!from.is_object()) return nullptr;
  auto found = from.find(key);
  return found != from.end() && found->is_array() ? &*found : nullptr;
}

const std::string* find_string(const json& from, const char* key) {
  if (!from.is_object()) return nullptr;
  auto found = from.find(key);
  return found != from.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

long long count(const json& from, const char* key) {
  if (!from.is_object()) return 0;
  auto found = from.find(key);
  // A float such as 429.0 converts by truncation to 429, so a numeric code compares equal whether
  // it was sent as an integer or not.
  return found != from.end() && found->is_number() ? found->get<long long>() : 0;
}

std::expected<json, StreamFailure> parse_chunk(const std::string& data) {
  // Bad text, empty text, or a JSON array or number all fail the object test below and come out as
  // malformed.
  json chunk = json::parse(data, nullptr, false);
  if (!chunk.is_object()) {
    return std::unexpected(StreamFailure{ErrorClass::malformed, "the provider sent a chunk that is not JSON"});
  }
  return chunk;
}

std::optional<StreamFailure> error_in_stream(const json& chunk) {
  const json* error = find_object(chunk, "error");
  if (!error) return std::nullopt;
  std::string kind;
  if (const std::string* type = find_string(*error, "type")) kind = *type;
  // Read after `type`, so when both are present `status` decides the kind; with neither, kind
  // stays empty.
  if (const std::string* status = find_string(*error, "status")) kind = *status;
  ErrorClass error_class = ErrorClass::server_error;
  // Only these three signs mean rate limited; every other error, including one with no type or
  // code, is a server error.
  if (kind == "rate_limit_error" || kind == "RESOURCE_EXHAUSTED" || count(*error, "code") == 429) {
    error_class = ErrorClass::rate_limited;
  }
  const std::string* message = find_string(*error, "message");
  // Without a message, the whole chunk's text is reported so the failure still carries something
  // readable.
  return StreamFailure{error_class, message ? *message : chunk.dump()};
}

std::string error_message_of(const std::string& body) {
  json answer = json::parse(body, nullptr, false);
  // The checks run in order: `{"error":{"message":"m"}}` gives "m", `{"error":"bad key"}` gives
  // "bad key", and a body that is not JSON reaches the last line unchanged.
  if (const json* error = find_object(answer, "error")) {
    if (const std::string* message = find_string(*error, "message")) return *message;
  }
  if (const std::string* error = find_string(answer, "error")) return *error;
  if (const std::string* message = find_string(answer, "message")) return *message;
  return body;
}

std::string joined_text(const ChatMessage& message) {
  std::string text;
  for (const auto& part : message.parts) {
    if (const auto* piece = std::get_if<TextPart>(&part)) {
      // The separator goes only between pieces, so one text part comes out bare; non-text parts
      // are skipped.
      if (!text.empty()) text += "\n\n";
      text += piece->text;
    }
  }
  return text;
}

std::string system_text(const ChatRequest& request) {
  std::string system;
  for (const auto& message : request.messages) {
    if (message.role != Role::system) continue;
    if (!system.empty()) system += "\n\n";
    system += joined_text(message);
  }
  return system;
}

std::expected<ModelPage, std::string> read_id_list(const std::string& body, const char* array,
                                                   const char* id) {
  json answer = json::parse(body, nullptr, false);
  const json* items = find_array(answer, array);
  if (!items) return std::unexpected(std::string("the model list is not the expected JSON"));
  ModelPage page;
  for (const auto& item : *items) {
    // Items without a string id are skipped rather than failing the page; next_page stays empty.
    if (const std::string* name = find_string(item, id)) page.models.push_back(*name);
  }
  return page;
}

std::string body_text(const json& body) {
  // Compact output with non-ASCII left as is; the replace handler puts U+FFFD where the bytes are
  // not valid UTF-8, where the default handler would throw.
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace quorvell::engine::llm
