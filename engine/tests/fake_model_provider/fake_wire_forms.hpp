#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// The three model protocols as the fake provider speaks them: what it requires of a request,
// its streamed answers, error bodies and model lists, each in the service's own form.
namespace quorvell::engine::testing::fake_wire {

using Request = boost::beast::http::request<boost::beast::http::string_body>;

enum class Protocol { openai, anthropic, gemini };

// The protocol of a chat request's path; none for a path that is no chat request.
[[nodiscard]] std::optional<Protocol> chat_protocol_of(const std::string& path);
// The protocol of a model list request.
[[nodiscard]] Protocol list_protocol_of(const std::string& path, const Request& request);

// An error answer: its status and the message put into the protocol's error body.
struct Refusal {
  unsigned status = 400;
  std::string message;
};

// What the fake needs of a chat request.
struct ChatCall {
  Protocol protocol = Protocol::openai;
  std::string model;
  std::string last_user;
  nlohmann::json body;
  bool usage_requested = true;
};

// The key check the service makes; none when the request may pass.
[[nodiscard]] std::optional<Refusal> check_key(Protocol protocol, const Request& request,
                                               const std::string& key);
// The request read and its required fields checked as the service checks them.
[[nodiscard]] std::expected<ChatCall, Refusal> read_chat_call(Protocol protocol, const std::string& path,
                                                              const Request& request);

[[nodiscard]] std::string error_body(Protocol protocol, unsigned status, const std::string& message);

// One event of a streamed answer, already in its wire form; `delta` marks a reasoning or text
// piece, which the script's "…_after" counts.
struct Frame {
  std::string bytes;
  bool delta = false;
};

// The whole streamed answer a rule describes.
[[nodiscard]] std::vector<Frame> answer_frames(const ChatCall& call, const nlohmann::json& rule);
// A chunk that is not JSON, in the protocol's framing.
[[nodiscard]] std::string malformed_frame(Protocol protocol);

// One page of the model list from `page` (the protocol's page token, empty for the first).
[[nodiscard]] std::string model_list_body(Protocol protocol, const std::vector<std::string>& models,
                                          std::size_t page_size, const std::string& page,
                                          std::size_t padding);

}  // namespace quorvell::engine::testing::fake_wire
