/*
 * Exports a conversation as a Markdown note in the vault. export_chat_note checks that the
 * conversation exists and the vault can be located, reads the messages, and rejects a conversation
 * without any. It then builds a date-prefixed file stem and hands the draft and the note_text body
 * to VaultWriter::create. The body holds front matter, the title, the system prompt as a quote,
 * and one heading per message with its content verbatim.
 */
#include "sections/chat/chat_export.hpp"

#include "core/clock.hpp"
#include "core/utf8.hpp"
#include "sections/chat/chat_section.hpp"
#include "vault/front_matter.hpp"
#include "vault/note_file_name.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine {

namespace {

std::string text_of(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : ""; }

// Each line break becomes one space, with no collapsing. This keeps titles and model names from
// breaking the front matter or a heading.
std::string one_line(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Every line of `text` as a Markdown quote.
std::string quoted(const std::string& text) {
  std::string quote = "> ";
  for (char c : text) {
    quote += c;
    if (c == '\n') quote += "> ";
  }
  return quote + "\n";
}

// Any role other than "user" is labelled as the assistant.
const UiText& role_name(const std::string& role) {
  static const UiText user{"用户", "使用者", "User"};
  static const UiText assistant{"助手", "助理", "Assistant"};
  return role == "user" ? user : assistant;
}

std::string note_text(const nlohmann::json& conversation, const std::vector<nlohmann::json>& messages,
                      UiLocale locale, const std::string& exported) {
  const std::string title = one_line(text_of(conversation["title"]));
  // ordered_json keeps the keys in this order in the front matter.
  nlohmann::ordered_json fields = {{"type", "ai-chat"},
                                   {"conversation_id", conversation["id"]},
                                   {"title", title},
                                   {"model", conversation["model"]},
                                   {"created", conversation["created_at"]},
                                   {"exported", exported},
                                   {"tags", nlohmann::ordered_json::array({"ai-chat"})}};
  std::string note = front_matter(fields) + "\n# " + title + "\n\n";
  const std::string prompt = trim_blanks(text_of(conversation["system_prompt"]));
  if (!prompt.empty()) note += quoted(prompt) + "\n";
  for (const auto& message : messages) {
    // Example heading: "## User · <model> · <created_at>". The model part is left out when the
    // message has none.
    note += "## " + role_name(message["role"]).in(locale);
    if (const std::string model = text_of(message["model"]); !model.empty()) note += " · " + one_line(model);
    // Content is written as stored. reasoning_content is never written.
    note += " · " + text_of(message["created_at"]) + "\n\n" + message["content"].get<std::string>() + "\n\n";
  }
  return note;
}

}  // namespace

ApiResult export_chat_note(ChatSection& chat, VaultWriter& vault, const std::string& conversation_id) {
  auto conversation = chat.conversation(conversation_id);
  if (!conversation) return std::unexpected(conversation.error());
  // The vault is located before messages are read. A vault error is returned as the vault gives
  // it.
  auto where = vault.locate();
  if (!where) return std::unexpected(where.error());
  auto messages = chat.messages.list(conversation_id);
  if (!messages) return std::unexpected(internal_error(messages.error()));
  if (messages->empty()) {
    return std::unexpected(bad_request({"该对话还没有消息，无需导出。", "This conversation has no messages to export."}));
  }
  // The first ten characters of the ISO timestamp, its date, lead the file stem. A blank title
  // falls back to "chat" twice: once for the title part and once for the whole stem.
  const std::string exported = now_iso();
  const std::string title = text_of((*conversation)["title"]);
  const NoteDraft draft{.folder = "Chats",
                        .file_stem = note_file_stem(exported.substr(0, 10) + " " + note_file_stem(title, "chat"), "chat"),
                        .title = title,
                        .doc_type = "ai-chat",
                        .tags = {"ai-chat"}};
  // The locale is read from the settings at export time, so the role headings follow the current
  // page language.
  auto written = vault.create(*where, draft, note_text(*conversation, *messages, ui_locale(chat.db), exported));
  if (!written) return std::unexpected(written.error());
  return Reply{200, {{"rel_path", written->rel_path}}};
}

}  // namespace quorvell::engine
