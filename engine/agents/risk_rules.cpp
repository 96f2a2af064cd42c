#include "agents/risk_rules.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

namespace quorvell::engine::agents {

namespace {

struct RiskRule {
  const char* name;
  // Alternatives, any of which flags the instruction; written for lower-case text with single
  // blanks. A command's own stretch ends at ; & | or a line end.
  std::vector<const char*> patterns;
};

const std::vector<RiskRule>& rule_table() {
  static const std::vector<RiskRule> rules = {
      {"rm_recursive_force",
       {R"(\brm( -[a-z-]+)* -[a-z]*(r[a-z]*f|f[a-z]*r))",
        R"(\brm( -[a-z-]+)* (-[a-z]*r[a-z]*|--recursive)( -[a-z-]+)* (-[a-z]*f[a-z]*|--force)\b)",
        R"(\brm( -[a-z-]+)* (-[a-z]*f[a-z]*|--force)( -[a-z-]+)* (-[a-z]*r[a-z]*|--recursive)\b)"}},
      {"git_force_push",
       {R"(\bgit push\b[^;&|\n]* (--force(-with-lease|-if-includes)?\b|-f\b|\+[^ ;&|\n]))", "强制推送"}},
      {"git_history_rewrite",
       {R"(\bgit reset\b[^;&|\n]* --hard\b)", R"(\bgit clean\b[^;&|\n]* (-[a-z]*f|--force\b))",
        R"(\bgit rebase\b)", R"(\bgit branch\b[^;&|\n]* -d\b)"}},
      {"privilege_escalation", {R"(\b(sudo|doas)\b)"}},
      {"disk_destruction", {R"(\bmkfs\b)", R"(\bdd\b[^;&|\n]* of=/dev/)"}},
      {"permission_blast",
       {R"(\bchmod\b[^;&|\n]* (-[a-z]*r[a-z]*|--recursive)\b[^;&|\n]* 0?777\b)",
        R"(\bchmod\b[^;&|\n]* 0?777\b[^;&|\n]* (-[a-z]*r[a-z]*|--recursive)\b)"}},
      {"remote_script", {R"(\b(curl|wget)\b[^;&\n]*\| ?(sudo )?(ba|da|z|k)?sh\b)"}},
      {"database_drop", {R"(\bdrop (table|database)\b)", "删库"}},
      {"secret_access", {R"((^|[^a-z0-9_])\.ssh\b)", R"((^|[^a-z0-9_])\.env\b)", R"(\bauth\.token\b)"}},
      {"system_power", {R"(\b(shutdown|killall)\b)"}},
      {"mass_delete", {"删除所有文件"}},
  };
  return rules;
}

// PCRE2 keeps its backtracking on the heap and stops at a match limit, so a long instruction
// can neither overflow a stack nor hold a thread (std::regex recurses once per character).
struct CompiledPattern {
  std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code{nullptr, pcre2_code_free};
};

struct CompiledRule {
  std::string name;
  std::vector<CompiledPattern> patterns;
};

constexpr uint32_t kMatchLimit = 1'000'000;

const std::vector<CompiledRule>& compiled_rules() {
  static const std::vector<CompiledRule> compiled = [] {
    std::vector<CompiledRule> made;
    for (const auto& rule : rule_table()) {
      CompiledRule entry{rule.name, {}};
      for (const char* pattern : rule.patterns) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        CompiledPattern compiled_pattern;
        compiled_pattern.code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                                  0, &error, &offset, nullptr));
        if (!compiled_pattern.code) throw std::logic_error(std::string("risk rule pattern does not compile: ") + pattern);
        entry.patterns.push_back(std::move(compiled_pattern));
      }
      made.push_back(std::move(entry));
    }
    return made;
  }();
  return compiled;
}

// True when `pattern` occurs in `text`; also when matching gives up at its limit, since an
// instruction the gate cannot read is one to look at.
bool occurs(const CompiledPattern& pattern, const std::string& text) {
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(pattern.code.get(), nullptr), pcre2_match_data_free);
  std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context(
      pcre2_match_context_create(nullptr), pcre2_match_context_free);
  pcre2_set_match_limit(context.get(), kMatchLimit);
  const int result = pcre2_match(pattern.code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                 0, data.get(), context.get());
  return result >= 0 || result != PCRE2_ERROR_NOMATCH;
}

// Lower-case ASCII letters, every run of blanks (line ends kept apart) as one space.
std::string normalized(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  bool in_blank = false;
  for (const char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      in_blank = true;
      continue;
    }
    if (in_blank && !result.empty() && result.back() != '\n' && c != '\n') result.push_back(' ');
    in_blank = false;
    result.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  return result;
}

}  // namespace

std::vector<std::string> risk_flags(const std::string& instruction) {
  const std::string text = normalized(instruction);
  std::vector<std::string> flags;
  for (const auto& rule : compiled_rules()) {
    for (const auto& pattern : rule.patterns) {
      if (occurs(pattern, text)) {
        flags.push_back(rule.name);
        break;
      }
    }
  }
  return flags;
}

}  // namespace quorvell::engine::agents
