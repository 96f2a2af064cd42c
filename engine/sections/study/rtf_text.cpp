#include "sections/study/rtf_text.hpp"

#include <cctype>
#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <vector>

#include "clipper/page_charset.hpp"
#include "sections/study/code_point_text.hpp"

namespace quorvell::engine::study {

namespace {

// Groups whose text is not the document's.
const std::set<std::string, std::less<>> kSkippedDestinations{
    "fonttbl", "colortbl", "stylesheet", "info",     "pict",       "header",    "footer",  "headerl",
    "headerr", "footerl",  "footerr",    "object",   "themedata",  "listtable", "rsidtbl", "listoverridetable",
    "datastore", "latentstyles", "colorschememapping", "generator", "xmlnstbl", "filetbl", "revtbl", "fldinst"};

// One RTF control word with its optional numeric parameter.
struct ControlWord {
  std::string_view name;
  // Absent when the word has no digits or from_chars fails, for example on overflow.
  std::optional<int> parameter;
};

class RtfReader {
 public:
  explicit RtfReader(std::string_view rtf) : rtf_(rtf) {}

  std::string read() {
    // The root group, which is never popped.
    groups_.push_back({});
    while (at_ < rtf_.size()) {
      const char c = rtf_[at_++];
      if (c == '{') {
        flush_bytes();
        groups_.push_back(groups_.back());
      } else if (c == '}') {
        flush_bytes();
        // A stray '}' cannot empty the stack, which every groups_.back() call relies on.
        if (groups_.size() > 1) groups_.pop_back();
      } else if (c == '\\') {
        control();
      } else if (c != '\r' && c != '\n') {
        emit_byte(c);
      }
    }
    flush_bytes();
    return text_;
  }

 private:
  struct Group {
    bool skipped = false;
    int unicode_skip = 1;
  };

  void control() {
    if (at_ >= rtf_.size()) return;
    const char c = rtf_[at_];
    if (c == '\'') {
      // substr clamps at the end of the input; an incomplete or non-hex pair is consumed and emits
      // nothing.
      const auto hex = rtf_.substr(at_ + 1, 2);
      at_ += 1 + hex.size();
      unsigned value = 0;
      if (hex.size() == 2 && std::from_chars(hex.data(), hex.data() + 2, value, 16).ec == std::errc()) {
        emit_byte(static_cast<char>(value));
      }
      return;
    }
    if (c == '*') {
      ++at_;
      // \* marks the group just opened as an ignorable destination, so everything up to its '}' is
      // dropped.
      groups_.back().skipped = true;
      return;
    }
    // Control symbols: "\~" is a no-break space, and escaped braces and backslashes are literal;
    // any other symbol is dropped.
    if (std::isalpha(static_cast<unsigned char>(c)) == 0) {
      ++at_;
      if (c == '~') emit_text("\u00A0");
      if (c == '{' || c == '}' || c == '\\') emit_byte(c);
      return;
    }
    word(next_word());
  }

  ControlWord next_word() {
    const std::size_t start = at_;
    while (at_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[at_])) != 0) ++at_;
    ControlWord control{rtf_.substr(start, at_ - start), std::nullopt};
    const std::size_t digits = at_;
    if (at_ < rtf_.size() && rtf_[at_] == '-') ++at_;
    while (at_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[at_])) != 0) ++at_;
    int value = 0;
    if (at_ > digits && std::from_chars(rtf_.data() + digits, rtf_.data() + at_, value).ec == std::errc()) {
      control.parameter = value;
    }
    // One space after a control word is its delimiter, not text.
    if (at_ < rtf_.size() && rtf_[at_] == ' ') ++at_;
    return control;
  }

  void word(const ControlWord& control) {
    Group& group = groups_.back();
    const auto name = control.name;
    if (kSkippedDestinations.contains(name)) {
      group.skipped = true;
    } else if (name == "ansicpg" && control.parameter) {
      // For example, \ansicpg936 makes later bytes convert as "CP936".
      code_page_ = "CP" + std::to_string(*control.parameter);
    } else if (name == "uc" && control.parameter) {
      group.unicode_skip = std::max(0, *control.parameter);
    } else if (name == "u" && control.parameter) {
      unicode(*control.parameter);
    } else if (name == "par" || name == "line" || name == "row") {
      emit_text("\n");
    } else if (name == "tab" || name == "cell") {
      emit_text("\t");
    }
  }

  // A \uN character, then the N fallback characters that follow it are skipped.
  void unicode(int value) {
    auto code = static_cast<char32_t>(value < 0 ? value + 65536 : value);
    // A high surrogate waits for its low one: D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600.
    if (code >= 0xD800 && code <= 0xDBFF) {
      pending_high_ = code;
    } else if (code >= 0xDC00 && code <= 0xDFFF && pending_high_ != 0) {
      append_utf8(0x10000 + ((pending_high_ - 0xD800) << 10) + (code - 0xDC00));
      pending_high_ = 0;
    } else {
      append_utf8(code);
    }
    for (int skip = groups_.back().unicode_skip; skip > 0 && at_ < rtf_.size(); --skip) {
      if (rtf_[at_] == '\\' && at_ + 1 < rtf_.size() && rtf_[at_ + 1] == '\'') {
        at_ += 4;
      } else if (rtf_[at_] == '{' || rtf_[at_] == '}' || rtf_[at_] == '\\') {
        break;
      } else {
        ++at_;
      }
    }
  }

  void append_utf8(char32_t code) {
    if (groups_.back().skipped) return;
    // Pending code-page bytes are flushed first so the output keeps document order.
    flush_bytes();
    append_code_point(text_, code);
  }

  // Bytes of the document's code page gather until something else comes, so that a two-byte
  // character is converted whole.
  void emit_byte(char c) {
    if (!groups_.back().skipped) bytes_ += c;
  }
  void emit_text(std::string_view text) {
    if (groups_.back().skipped) return;
    flush_bytes();
    text_ += text;
  }
  void flush_bytes() {
    if (bytes_.empty()) return;
    text_ += page_text_utf8(bytes_, code_page_);
    bytes_.clear();
  }

  std::string_view rtf_;
  std::size_t at_ = 0;
  std::vector<Group> groups_;
  std::string code_page_ = "WINDOWS-1252";
  std::string bytes_;
  std::string text_;
  // Zero means no high surrogate is waiting.
  char32_t pending_high_ = 0;
};

}  // namespace

std::string rtf_text(std::string_view rtf) { return RtfReader(rtf).read(); }

}  // namespace quorvell::engine::study
