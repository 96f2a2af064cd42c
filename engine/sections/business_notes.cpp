/*
 * Builds the Markdown vault notes for business projects and software entries. Each note is front
 * matter followed by a title heading and a body. A project note comes straight from the record's
 * fields under localized section headings. A software guide asks the model gateway for the body
 * and falls back to a fixed local template when the answer is refused, failed or blank. The
 * resulting front matter and answer fields record which of the two produced it.
 */
#include "sections/business_notes.hpp"

#include <cstdio>

#include "core/clock.hpp"
#include "core/utf8.hpp"
#include "vault/front_matter.hpp"
#include "vault/markdown_text.hpp"
#include "vault/note_file_name.hpp"

namespace quorvell::engine {

namespace {

using namespace std::chrono_literals;

// The total time allowed for one guide request at the gateway.
constexpr auto kGuideTimeLimit = 120s;

// Treats null, non-string and empty values alike and returns the fallback for all of them.
std::string text_or(const nlohmann::json& value, const std::string& fallback) {
  return value.is_string() && !value.get<std::string>().empty() ? value.get<std::string>()
                                                                : fallback;
}

// Formats a number with exactly two decimals, for example 12.5 as "12.50"; a missing or
// non-numeric amount prints as "0.00".
std::string money_text(const nlohmann::json& amount) {
  const double value = amount.is_number() ? amount.get<double>() : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A heading and the record's text under it, shown as written (escaped, line by line).
std::string section(const std::string& heading, const nlohmann::json& value) {
  std::string body;
  const std::string text = text_or(value, "-");
  // The loop condition start <= size also emits the empty piece after a trailing newline: "a\nb"
  // gives lines "a" and "b", while "a\n" gives "a" and "". When no newline remains, find returns
  // npos and min caps it at the end of the text. Empty text never reaches the loop, because
  // text_or turns it into "-".
  for (std::size_t start = 0; start <= text.size();) {
    const auto end = std::min(text.find('\n', start), text.size());
    body += escaped_markdown_line(text.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  return "\n## " + heading + "\n\n" + body;
}

// Only the name, category, official address and billing go into the prompt, each with a default
// when absent: price currency "CNY", category "dev", billing "free", site "-".
std::string guide_facts(const nlohmann::json& entry, bool english) {
  const std::string price =
      money_text(entry["price_amount"]) + " " + text_or(entry["price_currency"], "CNY");
  return std::string(english ? "Name: " : "名称：") + text_or(entry["name"], "") + "\n" +
         (english ? "Category: " : "分类：") + text_or(entry["category"], "dev") + "\n" +
         (english ? "Official site: " : "官网：") + text_or(entry["official_url"], "-") + "\n" +
         (english ? "Billing: " : "计费：") + text_or(entry["billing_cycle"], "free") + " · " +
         price;
}

// A system message with the writing instructions followed by one user message with the entry's
// facts, both in the request's language.
std::vector<llm::ChatMessage> guide_prompt(const nlohmann::json& entry, bool english) {
  const std::string instructions =
      english ? "You write concise installation guides in Markdown for the user's notes: "
                "installation commands "
                "for macOS and Linux, first-time setup, a short usage demo and troubleshooting. "
                "Write only the "
                "guide's body, starting with a level-two heading; no front matter."
              : "你为用户的笔记撰写简洁的 Markdown 安装指南：macOS 与 Linux "
                "的安装命令、首次配置、简短上手示例与常见问题排查。"
                "只写指南正文，从二级标题开始，不要 front matter。";
  return {{llm::Role::system, {llm::TextPart{instructions}}},
          {llm::Role::user, {llm::TextPart{guide_facts(entry, english)}}}};
}

// The name is escaped once and reused for both the link text and the install step.
std::string guide_template(const nlohmann::json& entry, bool english) {
  const std::string name = escaped_markdown_line(text_or(entry["name"], ""));
  const std::string site = markdown_link(name, text_or(entry["official_url"], ""));
  if (english) {
    return "\n## Installation\n\n1. Download " + name + " from its official site: " + site +
           "\n2. Install it and confirm it starts.\n\n## Setup\n\n- Sign in with the account noted "
           "in the software "
           "library; keep the password in the password manager.\n\n## First steps\n\n- \n\n## "
           "Troubleshooting\n\n- \n";
  }
  return "\n## 安装\n\n1. 从官网下载 " + name + "：" + site +
         "\n2. 安装并确认能正常启动。\n\n## 配置\n\n- "
         "使用软件库中登记的账号登录，密码只保存在密码库中。\n\n## 上手示例\n\n- \n\n"
         "## 常见问题\n\n- \n";
}

}  // namespace

RecordNote project_note(const nlohmann::json& project, bool english) {
  const std::string title = text_or(project["title"], english ? "Project" : "项目");
  const std::string content =
      front_matter({{"type", "biz_project"},
                    {"title", title},
                    {"stage", project["stage"]},
                    {"created", now_iso()},
                    {"tags", {"business"}}}) +
      "\n# " + escaped_markdown_line(title) + "\n" +
      section(english ? "Pain point" : "核心痛点", project["pain_point"]) +
      section(english ? "Monetization" : "变现模式", project["monetization_model"]) +
      section(english ? "Next action" : "下一步行动", project["next_action"]) +
      section(english ? "Money" : "预算与营收",
              (english ? "Est. cost " : "预算 ") + money_text(project["estimated_cost"]) +
                  (english ? " · Revenue " : " · 营收 ") + money_text(project["actual_revenue"])) +
      section(english ? "Repository" : "代码仓库", project["local_repo_path"]);
  return {.draft = {.folder = "Business",
                    .file_stem = note_file_stem(title, english ? "Project" : "项目"),
                    .title = title,
                    .doc_type = "biz_project",
                    .tags = {"business"}},
          .content = content};
}

// The source title sent with the request is the first 80 characters of the name. The low
// temperature keeps guides steady from one run to the next.
RecordNote software_guide_note(llm::ModelGateway& gateway, const nlohmann::json& entry,
                               bool english) {
  const std::string name = text_or(entry["name"], "Software");
  llm::GatewayRequest request{.feature = llm::Feature::software_guide,
                              .messages = guide_prompt(entry, english),
                              .temperature = 0.3,
                              .source_title = utf8_prefix(name, 80),
                              .total_limit = kGuideTimeLimit};
  // A default-constructed observer is passed, so the call reports no progress along the way.
  llm::GatewayObserver quiet;
  const llm::GatewayResult result = gateway.call(request, quiet);
  // A model answer is used only when it was not refused, succeeded, and has text left after
  // trimming blanks; any other result selects the template.
  const bool by_model =
      result.refusal == llm::Refusal::none && result.ok && !trim_blanks(result.text).empty();

  // ordered_json keeps the front matter keys in insertion order. "model" is therefore added only
  // for model answers, and before "created".
  nlohmann::ordered_json fields = {{"type", "software_guide"},
                                   {"title", name},
                                   {"category", entry["category"]},
                                   {"generated_by", by_model ? "llm" : "template"}};
  if (by_model) fields["model"] = result.model;
  fields["created"] = now_iso();
  fields["tags"] = {"software"};
  const std::string title = english ? name + " install guide" : name + " 安装指南";
  const std::string body =
      by_model ? "\n" + trim_blanks(result.text) + "\n" : guide_template(entry, english);
  // answer_extra carries the same by_model flag to the API answer, with model_used set to null
  // when the template was used.
  return {.draft = {.folder = "Software",
                    .file_stem = note_file_stem(title, "Software"),
                    .title = title,
                    .doc_type = "software_guide",
                    .tags = {"software"}},
          .content = front_matter(fields) + "\n# " + escaped_markdown_line(title) + "\n" + body,
          .answer_extra = {
              {"generated_by_llm", by_model},
              {"model_used", by_model ? nlohmann::json(result.model) : nlohmann::json(nullptr)}}};
}

}  // namespace quorvell::engine
