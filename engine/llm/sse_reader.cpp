#include "llm/sse_reader.hpp"

#include <utility>

namespace quorvell::engine::llm {

void SseReader::feed(std::string_view bytes) {
  // Drop what was read before appending, so the buffer holds at most one partial line.
  if (read_ > 0) {
    buffer_.erase(0, read_);
    read_ = 0;
  }
  buffer_.append(bytes);
}

std::optional<SseEvent> SseReader::next() {
  while (read_ < buffer_.size()) {
    std::size_t end = buffer_.find_first_of("\r\n", read_);
    if (end == std::string::npos) return std::nullopt;
    std::size_t after = end + 1;
    if (buffer_[end] == '\r') {
      // A "\r" at the end of the bytes so far may be the first half of "\r\n".
      if (after == buffer_.size()) return std::nullopt;
      if (buffer_[after] == '\n') ++after;
    }
    std::string_view line(buffer_.data() + read_, end - read_);
    read_ = after;
    if (take_line(line)) {
      SseEvent event = std::move(pending_);
      pending_ = {};
      has_data_ = false;
      return event;
    }
  }
  return std::nullopt;
}

std::optional<SseEvent> SseReader::finish() {
  if (read_ < buffer_.size()) {
    std::string_view rest(buffer_.data() + read_, buffer_.size() - read_);
    if (rest.ends_with('\r')) rest.remove_suffix(1);
    read_ = buffer_.size();
    take_line(rest);
  }
  if (!has_data_) return std::nullopt;
  has_data_ = false;
  return std::exchange(pending_, {});
}

bool SseReader::take_line(std::string_view line) {
  if (line.empty()) {
    if (has_data_) return true;
    pending_.name.clear();  // an event without data is dropped, its name with it
    return false;
  }
  if (line.front() == ':') return false;
  std::size_t colon = line.find(':');
  std::string_view field = line.substr(0, colon);
  std::string_view value = colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1);
  if (value.starts_with(' ')) value.remove_prefix(1);
  if (field == "data") {
    if (has_data_) pending_.data += '\n';
    pending_.data.append(value);
    has_data_ = true;
  } else if (field == "event") {
    pending_.name.assign(value);
  }
  return false;
}

}  // namespace quorvell::engine::llm
