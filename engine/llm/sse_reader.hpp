#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvell::engine::llm {

// One server-sent event: its `event:` name (empty when none) and its `data:` lines joined
// by newlines.
struct SseEvent {
  std::string name;
  std::string data;
};

// Splits a server-sent event stream into events, whatever the chunking of the bytes: lines
// end in "\n", "\r\n" or "\r", a blank line ends an event, comments and unknown fields are
// skipped.
class SseReader {
 public:
  // Adds received bytes.
  void feed(std::string_view bytes);
  // The next complete event, or none until more bytes come.
  [[nodiscard]] std::optional<SseEvent> next();
  // At the end of the stream: the event still pending without its blank line, if any.
  [[nodiscard]] std::optional<SseEvent> finish();

 private:
  // Applies one line; true when it ended an event that has data.
  bool take_line(std::string_view line);

  std::string buffer_;
  std::size_t read_ = 0;
  SseEvent pending_;
  bool has_data_ = false;
};

}  // namespace quorvell::engine::llm
