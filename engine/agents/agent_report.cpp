/*
 * Builds a session's Markdown report and its file name. `session_report` writes YAML front matter
 * whose values are all JSON string literals, then the title, status and agent, one section per log
 * entry from `entry_section`, the changed files and the diff stat. Every text that tools wrote
 * goes through `fenced`, which wraps it in the fence `code_fence` picks for that text.
 * `report_file_stem` walks the title one code point at a time with `decode`, keeping ASCII
 * letters, digits, "-", "_" and the code point ranges that `cjk` accepts.
 */
#include "agents/agent_report.hpp"

#include <algorithm>
#include <cctype>

#include "core/utf8.hpp"
#include "vault/markdown_text.hpp"

namespace quorvell::engine::agents {

namespace {

constexpr std::size_t kSlugLength = 60;

// Only these ranges count as kept non-ASCII characters; any other script, such as accented Latin,
// is treated as a separator.
bool cjk(char32_t code) {
  return (code >= 0x3040 && code <= 0x30FF) || (code >= 0x3400 && code <= 0x4DBF) ||
         (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xAC00 && code <= 0xD7AF) ||
         (code >= 0xF900 && code <= 0xFAFF) || (code >= 0x20000 && code <= 0x2FFFF);
}

// The code point starting at `at` and its length in bytes (text from JSON is valid UTF-8).
std::pair<char32_t, std::size_t> decode(const std::string& text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  // The lead byte gives the length. For example, "中" begins with 0xE4, which is three bytes, and
  // the mask 0x7F >> 3 = 0x0F keeps its low four bits. The loop stops at the end of the text, and
  // the returned length is clamped, so a sequence cut short at the end never moves `at` past the
  // size.
  const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  char32_t code = length == 1 ? byte : static_cast<char32_t>(byte & (0x7F >> length));
  for (std::size_t i = 1; i < length && at + i < text.size(); ++i) {
    code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  return {code, std::min(length, text.size() - at)};
}

// A JSON string literal, which YAML reads as the same text.
std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }

std::string fenced(const std::string& text) {
  const auto fence = code_fence(text);
  // A newline is added only when the text lacks one, so the closing fence always starts its own
  // line.
  return fence + "text\n" + text + (text.ends_with('\n') ? "" : "\n") + fence + "\n";
}

std::string entry_section(const nlohmann::json& entry) {
  const std::string type = entry.value("event_type", "");
  const auto detail = entry.value("detail", nlohmann::json::object());
  std::string section = "### " + entry.value("created_at", "") + " · " + type + "\n\n";
  // Prompt and reply entries show the full text from the detail and fall back to the summary,
  // which was cut to 200 characters.
  if (type == "prompt") return section + fenced(detail.value("prompt", entry.value("summary", "")));
  if (type == "reply") return section + fenced(detail.value("reply", entry.value("summary", "")));
  section += fenced(entry.value("summary", ""));
  // Approval entries add their feedback as a second fence, and only when it is non-empty.
  if (type == "approval" && !detail.value("feedback", "").empty()) section += "\n" + fenced(detail.value("feedback", ""));
  return section;
}

}  // namespace

std::string report_file_stem(const std::string& title, const std::string& id) {
  std::string slug;
  std::size_t characters = 0;
  bool pending_dash = false;
  // Example: "Fix login: 修复 bug!" gives "Fix-login-修复-bug". A separator run turns into a dash only
  // before a later kept character, so leading and trailing separators are dropped. A dash is added
  // only when there is room for it and one more character.
  for (std::size_t at = 0; at < title.size() && characters < kSlugLength;) {
    const auto [code, length] = decode(title, at);
    const bool kept = (code < 0x80 && (std::isalnum(static_cast<int>(code)) || code == '-' || code == '_')) || cjk(code);
    if (kept) {
      if (pending_dash && !slug.empty() && characters + 1 < kSlugLength) {
        slug.push_back('-');
        ++characters;
      }
      pending_dash = false;
      slug.append(title, at, length);
      ++characters;
    } else {
      pending_dash = true;
    }
    at += length;
  }
  // `substr` takes the whole id when it is shorter than 8.
  if (slug.empty()) slug = "agent";
  return slug + "-" + id.substr(0, 8);
}

std::string session_report(const nlohmann::json& session, const ReportParts& parts) {
  const std::string title = session.value("title", "");
  std::string note = "---\ntype: agent-session\n";
  // Writing values as JSON literals keeps colons, quotes or newlines in a title from breaking the
  // front matter.
  note += "session_id: " + quoted(session.value("id", "")) + "\n";
  note += "title: " + quoted(title) + "\n";
  note += "provider: " + quoted(session.value("provider", "")) + "\n";
  note += "status: " + quoted(session.value("status", "")) + "\n";
  note += "workspace: " + quoted(session.value("workspace_path", "")) + "\n";
  note += "created: " + quoted(session.value("created_at", "")) + "\n";
  note += "exported: " + quoted(parts.exported_at) + "\n";
  note += "tags: [agent]\n---\n\n";
  // The heading and the status lines use the values raw, not fenced.
  note += "# " + title + "\n\n";
  note += "- Status: `" + session.value("status", "") + "`\n";
  note += "- Agent: `" + session.value("provider", "") + "`\n\n";
  note += "## Log\n\n";
  for (const auto& entry : parts.entries) note += entry_section(entry) + "\n";
  note += "## Changed files\n\n";
  std::string files;
  for (const auto& file : parts.changed_files) files += file + "\n";
  note += files.empty() ? "(none)\n\n" : fenced(files) + "\n";
  note += "## diff --stat\n\n" + (parts.diff_stat.empty() ? std::string("(none)\n") : fenced(parts.diff_stat));
  return note;
}

}  // namespace quorvell::engine::agents
