#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "llm/attempt_outcome.hpp"
#include "llm/sse_reader.hpp"

namespace quorvell::engine::llm {

// Where a decoder puts the deltas it finds.
class DeltaSink {
 public:
  virtual ~DeltaSink() = default;
  virtual void reasoning(std::string_view delta) = 0;
  virtual void text(std::string_view delta) = 0;
};

// Why a stream could not be read on: a chunk that is not the protocol's JSON, or an error
// the provider sent inside the stream.
struct StreamFailure {
  ErrorClass error_class = ErrorClass::malformed;
  std::string message;
};

// Reads one protocol's streamed answer, event by event.
class StreamDecoder {
 public:
  virtual ~StreamDecoder() = default;
  // Reads one event, passing its deltas to `sink`.
  [[nodiscard]] virtual std::expected<void, StreamFailure> read(const SseEvent& event,
                                                                DeltaSink& sink) = 0;
  // At the end of the stream: passes on anything held back.
  virtual void finish(DeltaSink& /*sink*/) {}

  // True once the protocol's end of answer was seen; a stream that stops before is cut off.
  [[nodiscard]] bool complete() const { return complete_; }
  [[nodiscard]] const std::optional<TokenUsage>& usage() const { return usage_; }
  [[nodiscard]] const std::string& finish_reason() const { return finish_reason_; }

 protected:
  bool complete_ = false;
  std::optional<TokenUsage> usage_;
  std::string finish_reason_;
};

}  // namespace quorvell::engine::llm
