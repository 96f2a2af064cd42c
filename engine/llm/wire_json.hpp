#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "llm/chat_request.hpp"
#include "llm/stream_decoder.hpp"
#include "llm/wire_protocol.hpp"

// Small readers for the providers' JSON, which may lack any field or hold null in it.
namespace quorvell::engine::llm {

[[nodiscard]] const nlohmann::json* find_object(const nlohmann::json& from, const char* key);
[[nodiscard]] const nlohmann::json* find_array(const nlohmann::json& from, const char* key);
[[nodiscard]] const std::string* find_string(const nlohmann::json& from, const char* key);
// A whole number field, 0 when absent or not a number.
[[nodiscard]] long long count(const nlohmann::json& from, const char* key);

// A streamed chunk as JSON; a malformed failure when it is not a JSON object.
[[nodiscard]] std::expected<nlohmann::json, StreamFailure> parse_chunk(const std::string& data);
// The failure an `{"error": {...}}` chunk reports, if this is one.
[[nodiscard]] std::optional<StreamFailure> error_in_stream(const nlohmann::json& chunk);

// The provider's own error message in an error answer's body (`error.message`, an `error`
// text or a top-level `message`); the body itself when it has none.
[[nodiscard]] std::string error_message_of(const std::string& body);

// The message's text parts joined by blank lines.
[[nodiscard]] std::string joined_text(const ChatMessage& message);
// The text of every system message joined by blank lines, for the protocols that take the
// instructions apart from the turns.
[[nodiscard]] std::string system_text(const ChatRequest& request);

// Reads `{"<array>": [{"<id>": "..."}]}` into a page without a next page.
[[nodiscard]] std::expected<ModelPage, std::string> read_id_list(const std::string& body,
                                                                 const char* array, const char* id);

// JSON text of a request body; invalid UTF-8 in a text is replaced, never refused.
[[nodiscard]] std::string body_text(const nlohmann::json& body);

}  // namespace quorvell::engine::llm
