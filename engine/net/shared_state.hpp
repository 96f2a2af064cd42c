#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_set>

namespace quorvell::engine {

class WebSocketSession;

// The live-event sockets that are open, and the fan-out of one message to all of them.
class SharedState {
 public:
  void join(WebSocketSession* session);
  void leave(WebSocketSession* session);
  // Queues `message` on every joined socket; each socket sends on its own strand.
  void send(std::string message);
  [[nodiscard]] std::size_t socket_count();

 private:
  std::mutex mutex_;
  std::unordered_set<WebSocketSession*> sessions_;
};

}  // namespace quorvell::engine
