/*
 * Splits a streamed answer into reasoning and text by a leading "<think>" tag. Each delta is
 * appended to held_. While opening, it waits past leading blanks until it can tell whether the tag
 * starts the answer. While thinking, it passes reasoning on up to "</think>" and holds back any
 * tail that could begin that tag. While answering, it passes everything on as text, after dropping
 * the blanks that follow the closing tag.
 */
#include "llm/think_tag_splitter.hpp"

namespace quorvell::engine::llm {

namespace {

constexpr std::string_view kOpen = "<think>";
constexpr std::string_view kClose = "</think>";
constexpr const char* kBlanks = " \t\r\n";

// Length of the longest end of `text` that is the start of `tag`.
std::size_t partial_tag_at_end(std::string_view text, std::string_view tag) {
  // A whole tag would already have been found by find, so at most tag.size() - 1 bytes are tried,
  // longest first. Example: "abc</th" against "</think>" matches at length 4.
  for (std::size_t length = std::min(text.size(), tag.size() - 1); length > 0; --length) {
    if (tag.starts_with(text.substr(text.size() - length))) return length;
  }
  return 0;
}

}  // namespace

void ThinkTagSplitter::feed(std::string_view content, DeltaSink& sink) {
  held_.append(content);
  if (state_ == State::opening) {
    std::size_t start = held_.find_first_not_of(kBlanks);
    if (start == std::string::npos) return;
    std::string_view seen = std::string_view(held_).substr(start);
    // Fewer bytes than the tag, all matching its start, such as "<thi": nothing can be decided
    // until more bytes come.
    if (seen.size() < kOpen.size() && kOpen.starts_with(seen)) return;
    if (seen.starts_with(kOpen)) {
      held_.erase(0, start + kOpen.size());
      state_ = State::thinking;
    } else {
      state_ = State::answering;
    }
  }
  // Both checks run in turn, so a delta that holds "</think>" switches state inside think() and
  // its remainder goes out as text in the same call.
  if (state_ == State::thinking) think(sink);
  if (state_ == State::answering) answer(sink);
}

void ThinkTagSplitter::think(DeltaSink& sink) {
  std::size_t close = held_.find(kClose);
  if (close == std::string::npos) {
    std::size_t keep = partial_tag_at_end(held_, kClose);
    if (held_.size() > keep) sink.reasoning(std::string_view(held_).substr(0, held_.size() - keep));
    held_.erase(0, held_.size() - keep);
    return;
  }
  if (close > 0) sink.reasoning(std::string_view(held_).substr(0, close));
  held_.erase(0, close + kClose.size());
  state_ = State::answering;
  skip_blanks_ = true;  // the answer usually starts after a blank line
}

void ThinkTagSplitter::answer(DeltaSink& sink) {
  if (skip_blanks_) {
    std::size_t start = held_.find_first_not_of(kBlanks);
    // A delta of only blanks is dropped and skip_blanks_ stays set, so the skipping carries into
    // the next delta.
    if (start == std::string::npos) {
      held_.clear();
      return;
    }
    held_.erase(0, start);
    skip_blanks_ = false;
  }
  if (!held_.empty()) sink.text(held_);
  held_.clear();
}

void ThinkTagSplitter::finish(DeltaSink& sink) {
  // answer() always empties held_, so bytes remain here only when opening or thinking; an answer
  // that ends as "<thi" is passed on as text.
  if (held_.empty()) return;
  if (state_ == State::thinking) {
    sink.reasoning(held_);
  } else if (!skip_blanks_) {
    sink.text(held_);
  }
  held_.clear();
}

}  // namespace quorvell::engine::llm
