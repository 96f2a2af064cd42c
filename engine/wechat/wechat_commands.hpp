#pragma once

#include <functional>
#include <map>
#include <string>

#include "api/api_types.hpp"

namespace quorvell::engine::wechat {

// A request to the engine's own routes, as if it came over HTTP.
using LocalApi = std::function<ApiResult(ApiRequest)>;

// What a command gets: the text after its name (trimmed), the engine's routes and the
// language the user reads (an Accept-Language value).
struct CommandInput {
  std::string argument;
  const LocalApi& api;
  const std::string& language;
};

using CommandHandler = std::function<std::string(const CommandInput& input)>;

// The answers to the linked user's messages. "/help", "/todo <text>" and "/today" are built
// in; sections add their own commands; any other "/" command is "not available yet"; any other
// text (a note or a link) goes to the inbox with source "wechat".
class WeChatCommands {
 public:
  WeChatCommands();

  // Adds or replaces the command `name` (with its slash, e.g. "/k12").
  void add(const std::string& name, CommandHandler handler);

  // The reply to `text`; empty when there is nothing to answer (no text).
  [[nodiscard]] std::string answer(const std::string& text, const LocalApi& api, const std::string& language) const;

 private:
  std::map<std::string, CommandHandler> commands_;
};

}  // namespace quorvell::engine::wechat
