/*
 * Cuts numbered questions out of worksheet texts by sorting each line, by regular expression, into
 * a page marker, a numbered question start, a section heading, an option line or a continuation
 * line. Extractor keeps the question being built in `current_`, with the running page and heading
 * type beside it. Any new start, page marker or heading first calls finish(), which trims the
 * stem, caps it and appends the question. One Extractor spans every source, so `count_` caps the
 * total, and read() resets only page and type for each text.
 */
#include "sections/study/quiz_extraction.hpp"

#include <regex>

#include "core/utf8.hpp"

namespace quorvell::engine::study {

namespace {

constexpr std::size_t kLongestStem = 2000;

// std::regex reads bytes, so characters outside ASCII are written as alternatives, never in a class.
const std::string kMark = R"((?:\.|、|．|\)|）|:|：))";

const std::regex& numbered_line() {
  // A number of one to three digits before a mark, or inside round brackets. The lookahead keeps
  // "3.5 米" from being read as question 3. Group 1 is the stem, so "12、 计算" gives "计算".
  static const std::regex pattern(R"(^\s*(?:\d{1,3}\s*)" + kMark + R"((?!\d)|(?:\(|（)\s*\d{1,3}\s*(?:\)|）))\s*(.*)$)");
  return pattern;
}
const std::regex& heading_line() {
  // Only Chinese numerals or the Roman letters I, V and X start a heading, so option letters A to
  // F never match here.
  static const std::regex pattern(R"(^\s*(?:(?:一|二|三|四|五|六|七|八|九|十)+|[IVX]+)\s*(?:、|\.|．)\s*(.+)$)");
  return pattern;
}
const std::regex& page_line() {
  static const std::regex pattern(R"(^\s*\[第(\d+)页\]\s*$)");
  return pattern;
}
const std::regex& option_start() {
  static const std::regex pattern(R"(^\s*[A-F]\s*)" + kMark);
  return pattern;
}
// One option inside a line that may hold several: "A. 3  B. 4".
const std::regex& option_item() {
  // Each match runs lazily up to the next letter and mark that follows whitespace, or up to the
  // end. "A. 3  B. 4" gives A with "3" and B with "4", while "A.3B.4" gives A with "3B.4".
  static const std::regex pattern(R"(([A-F])\s*)" + kMark + R"(\s*(.*?)(?=\s+[A-F]\s*)" + kMark + R"(|$))");
  return pattern;
}

// The question type a heading names, by the words worksheets use.
std::string type_of_heading(const std::string& heading) {
  // The first word of this list found in the heading decides the type, so "选择填空" yields "选择题".
  for (const char* kind : {"选择", "填空", "判断", "计算", "口算", "应用", "解答", "作图", "阅读", "作文"}) {
    if (heading.find(kind) != std::string::npos) return std::string(kind) + "题";
  }
  // Any other heading is its own type: it is cut at find_first_of over the bytes of both opening
  // parentheses and trimmed, and npos keeps the whole heading.
  return trim_blanks(heading.substr(0, heading.find_first_of("（(")));
}

class Extractor {
 public:
  explicit Extractor(std::size_t count) : count_(count) {}

  void read(const SourceText& source) {
    source_ = &source;
    page_ = 1;
    type_.clear();
    std::size_t start = 0;
    // `<=` also reads the empty piece after a final newline. Reading stops once `count_` questions
    // exist, and finish() then drops any question still open.
    while (start <= source.text.size() && questions_.size() < count_) {
      auto end = source.text.find('\n', start);
      if (end == std::string::npos) end = source.text.size();
      std::string text = source.text.substr(start, end - start);
      if (text.ends_with('\r')) text.pop_back();
      line(text);
      start = end + 1;
    }
    // Closes the last question of this text so its stem cannot take in lines from the next source.
    finish();
  }

  // Rvalue-qualified so the list is moved out once, after every read().
  std::vector<nlohmann::json> questions() && { return std::move(questions_); }

 private:
  void line(const std::string& text) {
    std::smatch match;
    // The page check comes first; once a question is open, a marker line would otherwise fall
    // through and be appended to the stem.
    if (std::regex_match(text, match, page_line())) {
      finish();
      page_ = std::stoi(match[1].str());
    } else if (std::regex_match(text, match, numbered_line())) {
      finish();
      // The page is fixed when the question starts, so a page marker inside a question does not
      // move it.
      current_ = nlohmann::json{{"stem", match[1].str()}, {"options", nlohmann::json::array()}, {"page", page_}};
    } else if (std::regex_match(text, match, heading_line())) {
      finish();
      type_ = type_of_heading(match[1].str());
    } else if (current_.is_object() && std::regex_search(text, option_start())) {
      for (std::sregex_iterator it(text.begin(), text.end(), option_item()), end; it != end; ++it) {
        current_["options"].push_back((*it)[1].str() + ". " + trim_blanks((*it)[2].str()));
      }
    } else if (current_.is_object() && !trim_blanks(text).empty()) {
      current_["stem"] = current_["stem"].get<std::string>() + "\n" + trim_blanks(text);
    }
  }

  void finish() {
    if (!current_.is_object()) return;
    // A stem that is empty after trimming, as for a bare "3.", is discarded without a question.
    const std::string stem = utf8_prefix(trim_blanks(current_["stem"].get<std::string>()), kLongestStem);
    if (!stem.empty() && questions_.size() < count_) {
      const int page = current_["page"];
      const bool choice = !current_["options"].empty();
      // A heading type wins; without one, any options make it 选择题, else 原题.
      questions_.push_back({{"type", type_.empty() ? (choice ? "选择题" : "原题") : type_},
                            {"stem", stem},
                            {"options", current_["options"]},
                            {"answer", ""},
                            {"explanation", ""},
                            {"knowledge_point", source_->topic},
                            {"source_ref", "《" + source_->title + "》第" + std::to_string(page) + "页"},
                            {"source_material_id", source_->material_id},
                            {"source_page", page}});
    }
    // Back to null, so a repeated finish() does nothing and lines until the next start are
    // dropped.
    current_ = nullptr;
  }

  std::size_t count_;
  const SourceText* source_ = nullptr;
  int page_ = 1;
  std::string type_;
  nlohmann::json current_;
  std::vector<nlohmann::json> questions_;
};

}  // namespace

std::vector<nlohmann::json> extract_questions(const std::vector<SourceText>& sources, std::size_t count) {
  Extractor extractor(count);
  for (const auto& source : sources) extractor.read(source);
  return std::move(extractor).questions();
}

}  // namespace quorvell::engine::study
