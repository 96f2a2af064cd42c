#include "agents/output_cleaner.hpp"

namespace quorvell::engine::agents {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEscape = 0x1B;
constexpr char32_t kBell = 0x07;

void append_utf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// The number of continuation bytes a lead byte announces and its payload bits; 0 continuation
// bytes with a replacement for bytes that cannot start a character.
std::pair<std::size_t, char32_t> lead(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {1, byte & 0x1F};
  if (byte >= 0xE0 && byte <= 0xEF) return {2, byte & 0x0F};
  if (byte >= 0xF0 && byte <= 0xF4) return {3, byte & 0x07};
  return {0, kReplacement};
}

bool valid_code(char32_t code, std::size_t length) {
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  return code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

// The end of the run of printable ASCII, line ends and tabs starting at `from`.
std::size_t plain_run_end(std::string_view bytes, std::size_t from) {
  while (from < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[from]);
    if ((byte < 0x20 || byte >= 0x7F) && byte != '\n' && byte != '\t') break;
    ++from;
  }
  return from;
}

}  // namespace

void OutputCleaner::take_character(char32_t code, std::string& out) {
  switch (escape_) {
    case Escape::none:
      if (code == kEscape) {
        escape_ = Escape::start;
      } else if (code == 0x9B) {
        escape_ = Escape::csi;
      } else if (code == 0x9D) {
        escape_ = Escape::string;
      } else if (code == '\n' || code == '\t' || (code >= 0x20 && code != 0x7F && (code < 0x80 || code > 0x9F))) {
        append_utf8(code, out);
      }
      return;
    case Escape::start:
      // ESC [ opens a control sequence; ESC ] P X ^ _ a string ended by BEL or ESC \.
      if (code == '[') {
        escape_ = Escape::csi;
      } else if (code == ']' || code == 'P' || code == 'X' || code == '^' || code == '_') {
        escape_ = Escape::string;
      } else if (code >= 0x20 && code <= 0x2F) {
        // An intermediate byte: the sequence ends at the next final byte.
      } else {
        escape_ = Escape::none;
      }
      return;
    case Escape::csi:
      if (code >= 0x40 && code <= 0x7E) escape_ = Escape::none;
      if (code == '\n' || code == kEscape) {
        escape_ = Escape::none;
        take_character(code, out);
      }
      return;
    case Escape::string:
      if (code == kBell || code == 0x9C) escape_ = Escape::none;
      if (code == kEscape) escape_ = Escape::string_end;
      return;
    case Escape::string_end:
      escape_ = code == '\\' ? Escape::none : Escape::string;
      return;
  }
}

std::string OutputCleaner::feed(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (pending_needed_ == 0 && escape_ == Escape::none) {
      // Plain text goes across in one piece; most output is nothing else.
      const std::size_t run_end = plain_run_end(bytes, at);
      if (run_end > at) {
        out.append(bytes.substr(at, run_end - at));
        at = run_end;
        if (at == bytes.size()) break;
      }
    }
    const char c = bytes[at];
    const auto byte = static_cast<unsigned char>(c);
    if (pending_needed_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        pending_.push_back(c);
        pending_code_ = (pending_code_ << 6) | (byte & 0x3F);
        if (--pending_needed_ == 0) {
          const std::size_t length = pending_.size() - 1;
          take_character(valid_code(pending_code_, length) ? pending_code_ : kReplacement, out);
          pending_.clear();
        }
        continue;
      }
      // The sequence broke off: one replacement for it, then this byte on its own.
      take_character(kReplacement, out);
      pending_.clear();
      pending_needed_ = 0;
    }
    if (byte < 0x80) {
      take_character(byte, out);
      continue;
    }
    const auto [needed, bits] = lead(byte);
    if (needed == 0) {
      take_character(kReplacement, out);
      continue;
    }
    pending_.assign(1, c);
    pending_needed_ = needed;
    pending_code_ = bits;
  }
  return out;
}

std::string OutputCleaner::finish() {
  std::string out;
  if (pending_needed_ > 0) take_character(kReplacement, out);
  pending_.clear();
  pending_needed_ = 0;
  return out;
}

}  // namespace quorvell::engine::agents
