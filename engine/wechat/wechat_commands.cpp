/*
 * Turns each text message from the linked user into a reply string. answer trims the text and
 * sends anything not starting with a slash to the inbox through capture. Otherwise it splits off
 * the first word as the command name and looks it up in the map that the constructor and add fill.
 * Every handler reaches the engine only through call, which builds an ApiRequest carrying the
 * user's language and hands it to the LocalApi in CommandInput. Each reply is picked by say from a
 * two-language pair, and a failed call becomes a localized "did not work" line with the route's
 * own message.
 */
#include "wechat/wechat_commands.hpp"

#include "core/localized.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine::wechat {

namespace {

using boost::beast::http::verb;

// How many open to-dos "/today" lists.
constexpr std::size_t kTodayLines = 10;
// The length passed to utf8_prefix when the triage summary is appended to a capture reply.
constexpr std::size_t kSummaryLength = 80;

std::string say(const CommandInput& input, const Localized& text) { return text.pick(input.language); }

// A null body sends neither a body nor a content type, which is how the GET calls pass nullptr;
// any other JSON is serialized and marked as JSON. A failure is the route's own ApiError, which
// failure turns into the reply.
ApiResult call(const CommandInput& input, verb method, const std::string& path, const nlohmann::json& body,
               std::map<std::string, std::string> query = {}) {
  ApiRequest request;
  request.method = method;
  request.path = path;
  request.query = std::move(query);
  request.accept_language = input.language;
  if (!body.is_null()) {
    request.body = json_text(body);
    request.content_type = "application/json";
  }
  auto answer = input.api(std::move(request));
  // Lists may come already serialized.
  if (answer && answer->body_text) answer->body = nlohmann::json::parse(*answer->body_text, nullptr, false);
  return answer;
}

std::string failure(const CommandInput& input, const ApiError& error) {
  return say(input, {"没有办成：", "That did not work: "}) + error.message.pick(input.language);
}

std::string help(const CommandInput& input) {
  return say(input, {"Quorvell 指令：\n"
                     "直接发文字或链接 → 存入收件箱并自动分诊\n"
                     "/todo <内容> → 新建待办\n"
                     "/today → 今日焦点待办\n"
                     "/help → 本说明",
                     "Quorvell commands:\n"
                     "Send text or a link → saved to the inbox and triaged\n"
                     "/todo <text> → a new to-do\n"
                     "/today → today's focus to-dos\n"
                     "/help → this help"});
}

std::string add_todo(const CommandInput& input) {
  if (input.argument.empty()) return say(input, {"用法：/todo <内容>", "Usage: /todo <text>"});
  // The reply echoes the stored title of the created to-do; when the answer carries none, it uses
  // the text the user sent.
  auto created = call(input, verb::post, "/api/v1/todos", {{"title", input.argument}});
  if (!created) return failure(input, created.error());
  return say(input, {"已添加待办：", "To-do added: "}) + created->body.value("title", input.argument);
}

// The brief's counters, then the open to-dos in the to-do list's order (priority, then due).
std::string today(const CommandInput& input) {
  // Both calls must succeed. When the brief fails, its error is the reply and the to-do list is
  // not fetched.
  auto brief = call(input, verb::get, "/api/v1/brief/today", nullptr);
  if (!brief) return failure(input, brief.error());
  auto open = call(input, verb::get, "/api/v1/todos", nullptr, {{"status", "todo"}});
  if (!open) return failure(input, open.error());
  const auto& stats = brief->body["morning_brief"]["stats"];
  std::string reply = say(input, {"今日 ", "Today "}) + brief->body.value("date", "") + "\n" +
                      say(input, {"未完成待办：", "Open to-dos: "}) + std::to_string(stats.value("open_todos", 0)) + "\n" +
                      say(input, {"焦点待办：", "Focus to-dos: "}) + std::to_string(stats.value("focus_todos", 0));
  // The reminders line appears only when the brief has that counter, so a brief without it gets no
  // line rather than a zero.
  if (stats.contains("active_reminders")) {
    reply += "\n" + say(input, {"进行中的提醒：", "Active reminders: "}) + std::to_string(stats.value("active_reminders", 0));
  }
  const auto& todos = open->body;
  // An answer that is not an array counts as an empty list.
  if (!todos.is_array() || todos.empty()) return reply + "\n" + say(input, {"没有未完成的待办。", "Nothing left to do."});
  // At most kTodayLines titles are listed: with 14 open to-dos, ten lines appear and one ellipsis
  // line marks the four left out.
  for (std::size_t i = 0; i < todos.size() && i < kTodayLines; ++i) reply += "\n- " + todos[i].value("title", "");
  if (todos.size() > kTodayLines) reply += "\n…";
  return reply;
}

bool looks_like_link(const std::string& text) {
  return text.find_first_of(" \t\r\n") == std::string::npos &&
         (text.starts_with("http://") || text.starts_with("https://"));
}

// The summary is shown only when the inbox answer already carries a non-empty string; otherwise
// the reply is just the saved line.
std::string capture(const CommandInput& input, const std::string& text) {
  auto saved = call(input, verb::post, "/api/v1/inbox",
                    {{"raw_content", text},
                     {"source", "wechat"},
                     {"content_type", looks_like_link(text) ? "url" : "text"},
                     {"auto_triage", true},
                     {"async_triage", true}});
  if (!saved) return failure(input, saved.error());
  std::string reply = say(input, {"已存入收件箱", "Saved to the inbox"});
  const auto& summary = saved->body["ai_summary"];
  if (summary.is_string() && !summary.get<std::string>().empty())
    reply += say(input, {"：", ": "}) + utf8_prefix(summary.get<std::string>(), kSummaryLength);
  return reply;
}

}  // namespace

WeChatCommands::WeChatCommands() {
  add("/help", help);
  add("/todo", add_todo);
  add("/today", today);
}

void WeChatCommands::add(const std::string& name, CommandHandler handler) { commands_[name] = std::move(handler); }

std::string WeChatCommands::answer(const std::string& text, const LocalApi& api, const std::string& language) const {
  const std::string message = trim_blanks(text);
  if (message.empty()) return {};
  // Plain text gets an empty argument, because capture takes the whole message.
  if (!message.starts_with("/")) return capture({"", api, language}, message);
  const auto end = message.find_first_of(" \t\r\n");
  const std::string name = message.substr(0, end);
  const std::string argument = end == std::string::npos ? "" : trim_blanks(message.substr(end));
  const CommandInput input{argument, api, language};
  if (auto found = commands_.find(name); found != commands_.end()) return found->second(input);
  return say(input, {name + " 暂不可用，发送 /help 查看可用指令。",
                     name + " is not available yet. Send /help for the commands."});
}

}  // namespace quorvell::engine::wechat
