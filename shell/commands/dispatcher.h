// The command dispatcher: the shell's side of window.__QUORVELL_BRIDGE__.invoke(command, args).
//
// Adding a command: declare it once in commands/command_table.cpp with its name, its kind and
// the argument keys in parameter order, pointing at a body in the module that owns it:
//
//   dispatcher.add<std::string, std::string>("test_server_connection", CommandKind::Async,
//                                            {"serverUrl", "token"},
//                                            &test_server_connection_command);
//
// A body takes the application handle and the typed arguments and returns the JSON value to send
// or an error text, which the page receives as the rejected promise's plain string:
//
//   CommandResult test_server_connection_command(const platform::App& app, std::string server_url,
//                                                std::string token);
//
// Argument types: std::string, bool, std::int64_t, double, nlohmann::json (any value).
// A missing key or a value of the wrong JSON type is refused before the body runs; keys not
// declared are ignored. Sync bodies run on the event-loop thread before the next event; async
// ones run on the runtime and their replies are sent from the event-loop thread.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "platform/app.h"

namespace quorvell::commands {

enum class CommandKind { Sync, Async };

using CommandResult = std::expected<nlohmann::json, std::string>;

// The text for a command name that is not in the table.
[[nodiscard]] std::string command_not_found(std::string_view name);

// The answer of a command whose body is not in this build yet.
[[nodiscard]] CommandResult command_not_available_yet(std::string_view name);

// The argument `key` of `command` as T: the value, or the text refusing the request.
template <class T>
[[nodiscard]] std::expected<T, std::string> take_argument(const nlohmann::json& args,
                                                          std::string_view command,
                                                          std::string_view key);

class Dispatcher {
 public:
  template <class... Args, class Body>
  void add(std::string name, CommandKind kind, std::array<std::string_view, sizeof...(Args)> keys,
           Body body);

  // Answers the request through its reply channel, now (sync, refused) or from a runtime task.
  void dispatch(const platform::App& app, platform::InvokeRequest request) const;

  [[nodiscard]] bool contains(std::string_view name) const { return entries_.contains(name); }

 private:
  // Converts the arguments and returns the call of the body, or the text refusing the request.
  using Prepare = std::function<std::expected<std::function<CommandResult()>, std::string>(
      const platform::App&, const nlohmann::json&)>;
  struct Entry {
    CommandKind kind;
    Prepare prepare;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

template <class... Args, class Body>
void Dispatcher::add(std::string name, CommandKind kind,
                     std::array<std::string_view, sizeof...(Args)> keys, Body body) {
  std::string command = name;
  Prepare prepare = [command, keys, body](const platform::App& app, const nlohmann::json& args)
      -> std::expected<std::function<CommandResult()>, std::string> {
    auto convert = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::tuple<std::expected<Args, std::string>...>{
          take_argument<Args>(args, command, keys[I])...};
    };
    auto taken = convert(std::index_sequence_for<Args...>{});
    // The first refused argument, in parameter order.
    std::optional<std::string> refusal;
    auto note = [&refusal](const auto& each) {
      if (!refusal && !each) refusal = each.error();
    };
    std::apply([&](const auto&... each) { (note(each), ...); }, taken);
    if (refusal) return std::unexpected(*refusal);
    return [app, body, taken = std::move(taken)]() mutable {
      return std::apply([&](auto&... each) { return body(app, std::move(*each)...); }, taken);
    };
  };
  entries_.insert_or_assign(std::move(name), Entry{kind, std::move(prepare)});
}

}  // namespace quorvell::commands
