#pragma once

#include <string>
#include <string_view>

#include "llm/stream_decoder.hpp"

namespace quorvell::engine::llm {

// Servers that host reasoning models behind the OpenAI-compatible protocol often send the
// reasoning inside the answer, as a leading "<think>…</think>". This splits such an answer,
// delta by delta, into reasoning and text; an answer that does not begin with the tag is
// all text. Tags split across deltas are recognised.
class ThinkTagSplitter {
 public:
  void feed(std::string_view content, DeltaSink& sink);
  // At the end of the answer: passes on what was held back to see a whole tag.
  void finish(DeltaSink& sink);

 private:
  enum class State { opening, thinking, answering };
  void think(DeltaSink& sink);
  void answer(DeltaSink& sink);

  State state_ = State::opening;
  std::string held_;
  bool skip_blanks_ = false;
};

}  // namespace quorvell::engine::llm
