#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <stop_token>
#include <string>
#include <string_view>

namespace quorvell::engine {

// The sending side of an answer streamed as server-sent events ("event: <name>" and one line of
// JSON data per block). Safe from any thread; blocks leave in the order they were sent.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // Queues one block with `data` as its JSON.
  virtual void send(const std::string& event, const nlohmann::json& data) = 0;
  // Queues a piece of streamed text as a block `{"text": ...}`. Pieces of the same event that
  // wait behind a write in flight are merged into one block.
  virtual void send_piece(const std::string& event, std::string_view text) = 0;
  // Stopped once the client is gone: it closed the connection or stopped reading, or the
  // engine is stopping. Nothing sent afterwards reaches anyone.
  [[nodiscard]] virtual std::stop_token client_gone() const = 0;
};

// Produces an event stream: runs on a thread that may wait, off the connection's event loop,
// and sends blocks until it returns; the stream then ends.
using EventProducer = std::function<void(EventSink&)>;

}  // namespace quorvell::engine
