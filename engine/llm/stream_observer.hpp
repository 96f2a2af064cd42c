#pragma once

#include <string_view>

namespace quorvell::engine::llm {

// Receives an answer while it streams, on the thread that made the call. Deltas are valid
// UTF-8; a delta never splits a character.
class StreamObserver {
 public:
  virtual ~StreamObserver() = default;
  // Once, just before the first reasoning or text delta.
  virtual void on_first_token() {}
  virtual void on_reasoning(std::string_view /*delta*/) {}
  virtual void on_text(std::string_view /*delta*/) {}
};

}  // namespace quorvell::engine::llm
