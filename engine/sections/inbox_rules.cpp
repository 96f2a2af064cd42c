/*
 * Sorts a capture by fixed keyword tables, with no model involved. The text is lower-cased once.
 * Target rules are tried in table order and the first hit wins. Without a hit, a web address or a
 * long text falls back to a clipping and anything else to a to-do. Priority rules run the same way
 * over the same lowered text. The summary is cut from the first sentence of the original text.
 */
#include "sections/inbox_rules.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "core/utf8.hpp"

namespace quorvell::engine {

namespace {

// Cut applied by utf8_prefix to the first sentence.
constexpr std::size_t kSummaryCharacters = 60;
// Above this character_count, an unmatched text counts as a clipping; at exactly 200 it is a
// to-do.
constexpr std::size_t kLongText = 200;

// Keyword arrays have a fixed size of 12. Shorter lists, such as "archive" with ten words, are
// padded with empty views, which `mentions` skips.
struct KeywordRule {
  std::string_view target;
  std::array<std::string_view, 12> keywords;
};

// Checked in order; the first rule with a keyword in the text wins. English words are matched
// in lower case.
constexpr std::array kTargetRules = {
    KeywordRule{"invest_event",
                {"股票", "财报", "基金", "加仓", "减仓", "美股", "港股", "a股", "stock", "earnings",
                 "dividend", "etf"}},
    KeywordRule{"biz_project",
                {"客户", "项目", "合同", "报价", "商务", "合作", "client", "project", "contract",
                 "proposal", "invoice", "deal"}},
    KeywordRule{"software",
                {"软件", "开源", "插件", "安装", "下载", "github", "app ", "plugin", "install",
                 "download", "open source", "extension"}},
    KeywordRule{"obsidian_clipping",
                {"文章", "阅读", "稍后读", "笔记", "摘录", "article", "read later", "reading",
                 "blog", "paper", "essay", "notes"}},
    KeywordRule{"todo",
                {"待办", "记得", "要做", "提醒", "截止", "明天", "todo", "remember", "deadline",
                 "tomorrow", "call ", "buy "}},
    KeywordRule{"archive",
                {"收据", "发票", "存档", "备份", "归档", "receipt", "archive", "backup",
                 "for the record", "fyi"}},
};

// Urgent (0) is checked before important (1). A text matching neither keeps Triage's default of 2.
struct PriorityRule {
  int priority;
  std::array<std::string_view, 6> keywords;
};

constexpr std::array kPriorityRules = {
    PriorityRule{0, {"紧急", "马上", "立刻", "urgent", "asap", "immediately"}},
    PriorityRule{1, {"重要", "尽快", "优先", "important", "priority", "soon"}},
};

// Under the C locale only A–Z change, so multi-byte UTF-8 keywords still match byte for byte.
std::string lower_ascii(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

template <typename Keywords>
bool mentions(const std::string& lower, const Keywords& keywords) {
  return std::any_of(keywords.begin(), keywords.end(), [&lower](std::string_view keyword) {
    // The empty check keeps the table's padding from matching every text.
    return !keyword.empty() && lower.find(keyword) != std::string::npos;
  });
}

// A web address: "http://" or "https://" followed by more than blank.
bool holds_url(const std::string& lower) {
  for (std::string_view scheme : {"http://", "https://"}) {
    for (auto at = lower.find(scheme); at != std::string::npos; at = lower.find(scheme, at + 1)) {
      const std::size_t next = at + scheme.size();
      // A scheme at the very end of the text, or followed by a blank, does not count.
      if (next < lower.size() && !std::isspace(static_cast<unsigned char>(lower[next]))) return true;
    }
  }
  return false;
}

// The text up to the end of its first sentence: a Chinese or English full stop, question or
// exclamation mark, or a line end. A period only ends a sentence before a blank, so that
// addresses and numbers stay whole.
std::string first_sentence(const std::string& text) {
  const std::string trimmed = trim_blanks(text);
  std::size_t end = trimmed.size();
  // The two-byte ASCII stops keep only their mark, not the blank. The other stops are kept whole.
  // "Buy milk. Then eggs" finds ". " at 8, so end is 9, giving "Buy milk.".
  for (std::string_view stop : {"。", "！", "？", "\n", "! ", "? ", ". "}) {
    auto found = trimmed.find(stop);
    if (found != std::string::npos)
      end = std::min(end, found + (stop.size() == 2 ? 1 : stop.size()));
  }
  return trim_blanks(trimmed.substr(0, end));
}

}  // namespace

const std::vector<std::string>& inbox_target_types() {
  static const std::vector<std::string> targets = {"todo",        "obsidian_clipping", "invest_event",
                                                   "biz_project", "software",          "archive"};
  return targets;
}

Triage triage_by_rules(const std::string& raw_content) {
  const std::string lower = lower_ascii(raw_content);
  Triage triage;
  triage.summary = utf8_prefix(first_sentence(raw_content), kSummaryCharacters);
  // Order decides mixed texts: "stock project" becomes invest_event because that rule comes first.
  for (const auto& rule : kTargetRules) {
    if (mentions(lower, rule.keywords)) {
      triage.suggested_type = rule.target;
      break;
    }
  }
  if (triage.suggested_type.empty()) {
    const bool long_text = character_count(raw_content) > kLongText;
    triage.suggested_type = holds_url(lower) || long_text ? "obsidian_clipping" : "todo";
  }
  for (const auto& rule : kPriorityRules) {
    if (mentions(lower, rule.keywords)) {
      triage.priority = rule.priority;
      break;
    }
  }
  return triage;
}

}  // namespace quorvell::engine
