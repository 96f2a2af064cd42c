#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstdint>
#include <expected>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "loopback_server.hpp"

namespace quorvell::engine::testing {

// A loopback stand-in for model providers, speaking the OpenAI-compatible, Anthropic and
// Gemini protocols and their model lists, as scripted by JSON:
//
//   {"api_key": "...",            when set, every request must carry it as the protocol does
//    "models": ["a", "b"],        the model list (paged by "page_size", default 100)
//    "rules": [{                  the first rule that matches a request answers it
//      "match": {"path": "...", "model": "...", "last_user": "..."},   substring, exact, substring
//      "reasoning": ["..."], "text": ["..."], "repeat": 1, "think_tag": false,
//      "usage": {"prompt_tokens": 1, "completion_tokens": 2},          absent: not reported
//      "delay_ms": 0, "chunk_delay_ms": 0,
//      "silent": false,                    read the request, never answer
//      "stall_after": n, "drop_after": n, "malformed_after": n,   after n deltas
//      "status": 429, "error_message": "...", "echo_key": false,   an error answer
//      "reject_field": "stream_options",   400 naming it when the request has it
//      "redirect_to": "http://...",
//      "list_padding": 0}]}                bytes added to a model list answer
//
// Without a matching rule a chat request gets a short reasoned answer with usage. The protocol
// is told by the path ("/chat/completions", "/messages", ":streamGenerateContent"); for model
// lists by an `anthropic-version` header, or "/v1beta/" in the path for Gemini. Requests are
// recorded with their headers. `PUT /__fake/script` replaces the script; `GET /__fake/requests`
// lists the recorded requests and `DELETE /__fake/requests` forgets them.
class FakeModelProvider {
 public:
  struct Recorded {
    std::string method;
    std::string target;
    // Lower-case names.
    std::map<std::string, std::string> headers;
    std::string body;
  };

  explicit FakeModelProvider(nlohmann::json script = nlohmann::json::object(), std::uint16_t port = 0);

  [[nodiscard]] std::uint16_t port() const { return server_.port(); }
  // "http://127.0.0.1:<port>"
  [[nodiscard]] std::string url() const;
  // Replaces the script; an error text naming what is wrong with it.
  [[nodiscard]] std::expected<void, std::string> set_script(const nlohmann::json& script);
  // The requests so far, oldest first (script and record requests left out).
  [[nodiscard]] std::vector<Recorded> requests() const;
  void clear_requests();

 private:
  using Request = boost::beast::http::request<boost::beast::http::string_body>;
  void serve(boost::asio::ip::tcp::socket& socket);
  // True when the request was one of the fake's own controls, answered here.
  bool answer_control(boost::asio::ip::tcp::socket& socket, const Request& request);
  void record(const Request& request);

  mutable std::mutex mutex_;
  nlohmann::json script_;
  std::vector<Recorded> recorded_;
  // Last, so that it stops before what its connections use goes.
  LoopbackServer server_;
};

// Checks a script's form; an error text naming the first fault.
[[nodiscard]] std::expected<void, std::string> check_script(const nlohmann::json& script);

}  // namespace quorvell::engine::testing
