#pragma once

#include <string>
#include <string_view>

namespace quorvell::engine::agents {

// Turns a tool's raw output into plain text, chunk by chunk: valid UTF-8 (each broken sequence
// becomes U+FFFD, a sequence split across chunks is kept until it completes), without terminal
// control sequences (CSI, OSC and other escapes), carriage returns or other control characters
// besides line ends and tabs.
class OutputCleaner {
 public:
  // The clean text of `bytes`, continuing from the chunks before.
  [[nodiscard]] std::string feed(std::string_view bytes);
  // What an unfinished sequence at the end leaves: U+FFFD, or nothing.
  [[nodiscard]] std::string finish();

 private:
  enum class Escape { none, start, csi, string, string_end };
  void take_character(char32_t code, std::string& out);

  Escape escape_ = Escape::none;
  std::string pending_;
  std::size_t pending_needed_ = 0;
  char32_t pending_code_ = 0;
};

}  // namespace quorvell::engine::agents
