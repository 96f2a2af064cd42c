/*
 * Acts as a scripted chat-model provider for tests. serve() reads one request per connection,
 * hands /__fake/ paths to answer_control(), records every other request, and picks the first
 * matching rule from a snapshot of the script. The rule then decides, in order: a delay, silence,
 * a redirect, the key check, body and field refusals, and a forced error status. Finally it
 * answers either a paged model list or a chunked event stream whose frames come from fake_wire.
 * set_script() validates through check_script(); the script and the recording are read and written
 * under mutex_.
 */
#include "fake_model_provider.hpp"

#include <algorithm>
#include <array>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>

#include <cctype>
#include <cstdio>
#include <limits>

#include "fake_wire_forms.hpp"
#include "web/url.hpp"

namespace quorvell::engine::testing {

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using nlohmann::json;
using fake_wire::Protocol;

namespace {

// Pending stream bytes are flushed once they reach this size, when no per-chunk delay is set.
constexpr std::size_t kWriteBatch = 16 * 1024;

void write_all(tcp::socket& socket, const std::string& bytes) {
  boost::system::error_code ec;
  net::write(socket, net::buffer(bytes), ec);
}

std::string status_line(unsigned status) {
  http::status code = static_cast<http::status>(status);
  // obsolete_reason gives the standard phrase, so 404 yields "HTTP/1.1 404 Not Found\r\n".
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(http::obsolete_reason(code)) + "\r\n";
}

void answer(tcp::socket& socket, unsigned status, const std::string& content_type, const std::string& body,
            const std::string& extra_headers = "") {
  // The answer is written by hand so that extra_headers, each ending in CRLF, can be spliced in
  // before the blank line.
  write_all(socket, status_line(status) + "Content-Type: " + content_type +
                        "\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nConnection: close\r\n" + extra_headers + "\r\n" + body);
}

void answer_json(tcp::socket& socket, unsigned status, const json& body) {
  answer(socket, status, "application/json", body.dump());
}

// Waits until the client closes the connection (or the server stops).
void wait_for_close(tcp::socket& socket) {
  std::array<char, 1024> sink{};
  boost::system::error_code ec;
  while (!ec) socket.read_some(net::buffer(sink), ec);
}

std::string chunk(const std::string& bytes) {
  char size[20];
  // Chunk sizes are hexadecimal, as chunked encoding requires: 26 bytes give "1a\r\n", then the
  // bytes and a CRLF.
  std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
  return size + bytes + "\r\n";
}

// The key the request carries in the protocol's header, for echoing it back.
std::string received_key(Protocol protocol, const fake_wire::Request& request) {
  auto value = [&](const char* name) {
    auto found = request.find(name);
    return found == request.end() ? std::string() : std::string(found->value());
  };
  switch (protocol) {
    case Protocol::openai: {
      std::string bearer = value("authorization");
      return bearer.starts_with("Bearer ") ? bearer.substr(7) : bearer;
    }
    case Protocol::anthropic: return value("x-api-key");
    case Protocol::gemini: return value("x-goog-api-key");
  }
  return "";
}

bool rule_matches(const json& rule, const std::string& path, const std::string* model,
                  const std::string* last_user) {
  // A rule without match fits every request. Each match field present must hold: path and
  // last_user by substring, model exactly; a missing model or last user fails any condition on it.
  if (!rule.contains("match")) return true;
  const json& match = rule["match"];
  if (match.contains("path") && path.find(match["path"].get<std::string>()) == std::string::npos) return false;
  if (match.contains("model") && (!model || *model != match["model"].get<std::string>())) return false;
  if (match.contains("last_user") &&
      (!last_user || last_user->find(match["last_user"].get<std::string>()) == std::string::npos)) {
    return false;
  }
  return true;
}

json rule_for(const json& script, const std::string& path, const std::string* model,
              const std::string* last_user) {
  // The first match wins; with no rules or no match the rule is empty, so every option takes its
  // default and the request is answered normally.
  for (const auto& rule : script.value("rules", json::array())) {
    if (rule_matches(rule, path, model, last_user)) return rule;
  }
  return json::object();
}

// The optional field the rule rejects, when the request has it.
std::optional<std::string> rejection(const json& rule, const fake_wire::ChatCall& call) {
  if (!rule.contains("reject_field")) return std::nullopt;
  std::string field = rule["reject_field"];
  // The field counts at the top level of the body or inside generationConfig; each protocol gets
  // its own message wording.
  bool present = call.body.contains(field) ||
                 (call.body.contains("generationConfig") && call.body["generationConfig"].contains(field));
  if (!present) return std::nullopt;
  if (call.protocol == Protocol::gemini) {
    return "Invalid JSON payload received. Unknown name \"" + field +
           "\" at 'generation_config': Cannot find field.";
  }
  return "Unrecognized request argument supplied: " + field;
}

}  // namespace

FakeModelProvider::FakeModelProvider(json script, std::uint16_t port)
    : script_(std::move(script)), server_([this](tcp::socket& socket) { serve(socket); }, port) {}

std::string FakeModelProvider::url() const { return "http://127.0.0.1:" + std::to_string(port()); }

std::expected<void, std::string> FakeModelProvider::set_script(const json& script) {
  // A rejected script leaves the current one in place and returns the reason.
  if (auto checked = check_script(script); !checked) return checked;
  std::lock_guard lock(mutex_);
  script_ = script;
  return {};
}

std::vector<FakeModelProvider::Recorded> FakeModelProvider::requests() const {
  std::lock_guard lock(mutex_);
  return recorded_;
}

void FakeModelProvider::clear_requests() {
  std::lock_guard lock(mutex_);
  recorded_.clear();
}

void FakeModelProvider::record(const Request& request) {
  Recorded recorded{std::string(request.method_string()), std::string(request.target()), {}, request.body()};
  for (const auto& field : request) {
    std::string name(field.name_string());
    // Header names are lowercased, so lookups in the record do not depend on the client's
    // spelling.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    recorded.headers[name] = std::string(field.value());
  }
  std::lock_guard lock(mutex_);
  recorded_.push_back(std::move(recorded));
}

bool FakeModelProvider::answer_control(tcp::socket& socket, const Request& request) {
  auto target = parse_target({request.target().data(), request.target().size()});
  // A target that fails to parse, or any path outside /__fake/, goes on to the provider emulation.
  if (!target || !target->path.starts_with("/__fake/")) return false;
  if (target->path == "/__fake/script" && request.method() == http::verb::put) {
    json script = json::parse(request.body(), nullptr, false);
    auto set = set_script(script);
    // Invalid JSON parses to a discarded value, which check_script refuses as not an object, so
    // the answer is 400.
    answer_json(socket, set ? 200 : 400, set ? json{{"ok", true}} : json{{"error", set.error()}});
  } else if (target->path == "/__fake/requests" && request.method() == http::verb::get) {
    json list = json::array();
    for (const auto& recorded : requests()) {
      list.push_back({{"method", recorded.method}, {"target", recorded.target},
                      {"headers", recorded.headers}, {"body", recorded.body}});
    }
    answer_json(socket, 200, list);
  } else if (target->path == "/__fake/requests" && request.method() == http::verb::delete_) {
    clear_requests();
    answer(socket, 204, "application/json", "");
  } else {
    answer_json(socket, 404, {{"error", "no such control"}});
  }
  return true;
}

void FakeModelProvider::serve(tcp::socket& socket) {
  boost::beast::flat_buffer buffer;
  http::request_parser<http::string_body> parser;
  // Accepts bodies up to 64 MiB, above Beast's default request body limit.
  parser.body_limit(64 * 1024 * 1024);
  boost::system::error_code ec;
  http::read(socket, buffer, parser, ec);
  if (ec) return;
  const Request& request = parser.get();
  if (answer_control(socket, request)) return;
  record(request);
  auto target = parse_target({request.target().data(), request.target().size()});
  const std::string path = target ? target->path : std::string(request.target());
  json script;
  {
    std::lock_guard lock(mutex_);
    // Works on a copy, so a set_script during a long stream does not change this answer.
    script = script_;
  }
  const std::string key = script.value("api_key", "");

  auto chat_protocol = fake_wire::chat_protocol_of(path);
  const bool list = request.method() == http::verb::get && path.ends_with("/models");
  // Only GET on a path ending in /models and POST on a chat path of a known protocol are served;
  // anything else gets 404.
  if (!list && !(chat_protocol && request.method() == http::verb::post)) {
    return answer_json(socket, 404, {{"error", {{"message", "Not found: " + path}}}});
  }
  const Protocol protocol = list ? fake_wire::list_protocol_of(path, request) : *chat_protocol;
  auto refuse = [&](unsigned status, const std::string& message) {
    answer(socket, status, "application/json", fake_wire::error_body(protocol, status, message));
  };

  // read stays empty for list requests; call points into it only when the chat body was read
  // successfully, so rules can match on model and last user.
  std::optional<std::expected<fake_wire::ChatCall, fake_wire::Refusal>> read;
  const fake_wire::ChatCall* call = nullptr;
  if (!list) {
    read = fake_wire::read_chat_call(protocol, path, request);
    if (*read) call = &**read;
  }
  json rule = rule_for(script, path, call ? &call->model : nullptr, call ? &call->last_user : nullptr);

  // A missing delay_ms pauses 0 ms; if the pause reports false, the connection is closed
  // unanswered.
  if (!server_.pause(std::chrono::milliseconds(rule.value("delay_ms", 0)))) return;
  if (rule.value("silent", false)) return wait_for_close(socket);
  if (rule.contains("redirect_to")) {
    return answer(socket, 307, "text/plain", "", "Location: " + rule["redirect_to"].get<std::string>() + "\r\n");
  }
  // The key is checked after delay, silence and redirect, so those rules apply even when the key
  // is wrong.
  if (auto refusal = fake_wire::check_key(protocol, request, key)) return refuse(refusal->status, refusal->message);
  if (!list) {
    if (!call) return refuse((*read).error().status, (*read).error().message);
    if (auto rejected = rejection(rule, *call)) return refuse(400, *rejected);
  }
  // Any status but 200 answers an error body in the protocol's form; with echo_key, status 429 and
  // key k1 give "... (key: k1)".
  if (unsigned status = rule.value("status", 200u); status != 200) {
    std::string message = rule.value("error_message", "the fake provider was told to fail");
    if (rule.value("echo_key", false)) message += " (key: " + received_key(protocol, request) + ")";
    return refuse(status, message);
  }

  if (list) {
    std::string page;
    if (target) {
      // The page token parameter depends on the protocol: after_id for anthropic, pageToken
      // otherwise.
      const char* page_parameter = protocol == Protocol::anthropic ? "after_id" : "pageToken";
      if (auto found = target->query.find(page_parameter); found != target->query.end()) page = found->second;
    }
    return answer(socket, 200, "application/json",
                  fake_wire::model_list_body(protocol, script.value("models", std::vector<std::string>{}),
                                             script.value("page_size", 100u), page,
                                             rule.value("list_padding", 0u)));
  }

  write_all(socket, status_line(200) +
                        "Content-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
                        "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
  const auto chunk_delay = std::chrono::milliseconds(rule.value("chunk_delay_ms", 0));
  const auto never = std::numeric_limits<std::size_t>::max();
  // The limits count delta frames only, and a missing limit never triggers: stall_after 2 sends
  // two deltas, then holds the connection until the client closes.
  const std::size_t stall_after = rule.value("stall_after", never);
  const std::size_t drop_after = rule.value("drop_after", never);
  const std::size_t malformed_after = rule.value("malformed_after", never);
  std::string pending;
  auto flush = [&] {
    write_all(socket, pending);
    pending.clear();
  };
  std::size_t deltas = 0;
  for (const auto& frame : fake_wire::answer_frames(*call, rule)) {
    if (frame.delta) {
      // The checks run before the count, so drop_after 0 closes before the first delta; earlier
      // non-delta frames are flushed first.
      if (deltas == drop_after) {
        flush();
        return;  // the connection closes without the last chunk
      }
      if (deltas == stall_after) {
        flush();
        return wait_for_close(socket);
      }
      // A malformed frame replaces the next delta and ends the loop; the terminating chunk is
      // still written below.
      if (deltas == malformed_after) {
        pending += chunk(fake_wire::malformed_frame(protocol));
        break;
      }
      ++deltas;
    }
    pending += chunk(frame.bytes);
    // With a chunk delay, every chunk is flushed and paused on its own; otherwise chunks are
    // batched up to kWriteBatch.
    if (chunk_delay.count() > 0) {
      flush();
      if (!server_.pause(chunk_delay)) return;
    } else if (pending.size() >= kWriteBatch) {
      flush();
    }
  }
  pending += "0\r\n\r\n";
  flush();
}

// Checks the known top-level fields and every rule field by name and type; an unknown rule field
// is refused, while unknown top-level fields pass.
std::expected<void, std::string> check_script(const json& script) {
  if (!script.is_object()) return std::unexpected(std::string("the script must be a JSON object"));
  if (script.contains("api_key") && !script["api_key"].is_string()) {
    return std::unexpected(std::string("api_key must be text"));
  }
  auto text_list = [](const json& value) {
    return value.is_array() && std::ranges::all_of(value, [](const json& item) { return item.is_string(); });
  };
  if (script.contains("models") && !text_list(script["models"])) {
    return std::unexpected(std::string("models must be a list of texts"));
  }
  // page_size must be an unsigned JSON integer above 0, so 0, -1 and 2.5 are refused.
  if (script.contains("page_size") && !(script["page_size"].is_number_unsigned() && script["page_size"] > 0)) {
    return std::unexpected(std::string("page_size must be a positive whole number"));
  }
  if (!script.contains("rules")) return {};
  if (!script["rules"].is_array()) return std::unexpected(std::string("rules must be a list"));
  for (const auto& rule : script["rules"]) {
    if (!rule.is_object()) return std::unexpected(std::string("each rule must be an object"));
    for (const auto& item : rule.items()) {
      const std::string& name = item.key();
      const json& value = item.value();
      bool fits = true;
      if (name == "match") {
        fits = value.is_object();
        for (const auto& field : value.items()) {
          // match may carry only path, model and last_user, each as text; an empty match object
          // passes and matches every request.
          fits = fits && (field.key() == "path" || field.key() == "model" || field.key() == "last_user") &&
                 field.value().is_string();
        }
      } else if (name == "reasoning" || name == "text") {
        fits = text_list(value);
      } else if (name == "usage") {
        fits = value.is_object();
      } else if (name == "silent" || name == "think_tag" || name == "echo_key") {
        fits = value.is_boolean();
      } else if (name == "error_message" || name == "reject_field" || name == "redirect_to") {
        fits = value.is_string();
      } else if (name == "repeat" || name == "delay_ms" || name == "chunk_delay_ms" || name == "stall_after" ||
                 name == "drop_after" || name == "malformed_after" || name == "status" || name == "list_padding") {
        // Numeric options must be unsigned integers, so a negative delay or a fractional status is
        // refused.
        fits = value.is_number_unsigned();
      } else {
        return std::unexpected("unknown rule field " + name);
      }
      if (!fits) return std::unexpected("rule field " + name + " has the wrong form");
    }
  }
  return {};
}

}  // namespace quorvell::engine::testing
