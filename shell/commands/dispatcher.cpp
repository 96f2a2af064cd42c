/*
 * Turns an invoke request into a reply: the command name selects an entry, the entry's prepare
 * step converts the JSON arguments with take_argument, and the body then runs either at once or on
 * the runtime. Refusals, meaning an unknown name, a missing key or a wrong JSON type, are answered
 * before any body runs, whatever the command's kind. An async body's result is handed back to the
 * event loop through app.post, and only then is the reply called.
 */
#include "commands/dispatcher.h"

namespace quorvell::commands {

namespace {

// How a JSON value is named in refusals ("a string", "a number", ...).
std::string describe(const nlohmann::json& value) {
  // Signed and unsigned integers, and any type not listed, fall through to the default and read as
  // "an integer".
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::number_float:
      return "a floating-point number";
    default:
      return "an integer";
  }
}

// What an argument of type T must be: its description and whether the value is one.
template <class T>
std::pair<const char*, bool> expectation(const nlohmann::json& value) {
  // A double argument accepts any JSON number, so 3 is taken as 3.0. An std::int64_t argument
  // refuses 3.0, because is_number_integer is false for floats.
  if constexpr (std::is_same_v<T, std::string>) {
    return {"a string", value.is_string()};
  } else if constexpr (std::is_same_v<T, bool>) {
    return {"a boolean", value.is_boolean()};
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return {"an integer", value.is_number_integer()};
  } else if constexpr (std::is_same_v<T, double>) {
    return {"a number", value.is_number()};
  } else {
    // This fires only when the template is instantiated with an unlisted type, which keeps the set
    // of argument types closed at compile time.
    static_assert(std::is_same_v<T, nlohmann::json>, "unsupported argument type");
    return {"any value", true};
  }
}

}  // namespace

std::string command_not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

CommandResult command_not_available_yet(std::string_view name) {
  return std::unexpected("Command " + std::string(name) + " is not available yet in this build");
}

template <class T>
std::expected<T, std::string> take_argument(const nlohmann::json& args, std::string_view command,
                                            std::string_view key) {
  // The find is guarded because find on a non-object has no key to match. A null or array args
  // therefore reads as every key missing, e.g. "command foo missing required key bar".
  auto found = args.is_object() ? args.find(key) : args.end();
  if (!args.is_object() || found == args.end()) {
    return std::unexpected("command " + std::string(command) + " missing required key " +
                           std::string(key));
  }
  // For example, {"token": 5} taken as a string gives "invalid args `token` for command `x`:
  // expected a string, found an integer".
  if (auto [expected, matches] = expectation<T>(*found); !matches) {
    return std::unexpected("invalid args `" + std::string(key) + "` for command `" +
                           std::string(command) + "`: expected " + expected + ", found " +
                           describe(*found));
  }
  // The type was checked just above, so this conversion matches the JSON type it reads.
  return found->template get<T>();
}

// The template is defined only in this file, so Dispatcher::add links only for these five argument
// types.
template std::expected<std::string, std::string> take_argument<std::string>(const nlohmann::json&,
                                                                            std::string_view,
                                                                            std::string_view);
template std::expected<bool, std::string> take_argument<bool>(const nlohmann::json&,
                                                              std::string_view, std::string_view);
template std::expected<std::int64_t, std::string> take_argument<std::int64_t>(const nlohmann::json&,
                                                                              std::string_view,
                                                                              std::string_view);
template std::expected<double, std::string> take_argument<double>(const nlohmann::json&,
                                                                  std::string_view,
                                                                  std::string_view);
template std::expected<nlohmann::json, std::string> take_argument<nlohmann::json>(
    const nlohmann::json&, std::string_view, std::string_view);

void Dispatcher::dispatch(const platform::App& app, platform::InvokeRequest request) const {
  // The lookup is by exact name; an unknown name is answered with the not-found text and nothing
  // else runs.
  auto entry = entries_.find(request.command);
  if (entry == entries_.end()) {
    request.reply(std::unexpected(command_not_found(request.command)));
    return;
  }
  // All arguments are converted here on the calling thread, so an async command's refusal is
  // replied to at once rather than from a task.
  auto call = entry->second.prepare(app, request.args);
  if (!call) {
    request.reply(std::unexpected(call.error()));
    return;
  }
  // A sync body runs on the thread that called dispatch, and its reply is sent before dispatch
  // returns.
  if (entry->second.kind == CommandKind::Sync) {
    request.reply((*call)());
    return;
  }
  // The prepared call and the reply channel are moved into the task and app is captured by copy,
  // so the task does not depend on request outliving dispatch.
  app.runtime().spawn([app, call = std::move(*call), reply = std::move(request.reply)]() mutable {
    CommandResult result = call();
    // The reply is posted back rather than called on the runtime thread, so every async reply is
    // sent from the event-loop thread.
    app.post([reply = std::move(reply), result = std::move(result)]() mutable {
      reply(std::move(result));
    });
  });
}

}  // namespace quorvell::commands
