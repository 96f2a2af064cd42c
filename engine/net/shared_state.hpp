#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace quorvell::engine {

class WebSocketSession;

// The live-event sockets that are open, and the fan-out of one message to all of them.
class SharedState {
 public:
  // The messages a socket alone receives when it opens, given its request's Accept-Language.
  using Greeting = std::function<std::vector<std::string>(const std::string& accept_language)>;

  // Set once at start-up, before sockets open.
  void set_greeting(Greeting greeting) { greeting_ = std::move(greeting); }
  // The greeting for a socket that just opened; none when no greeting is set.
  [[nodiscard]] std::vector<std::string> greet(const std::string& accept_language) const {
    return greeting_ ? greeting_(accept_language) : std::vector<std::string>{};
  }

  void join(WebSocketSession* session);
  void leave(WebSocketSession* session);
  // Queues `message` on every joined socket; each socket sends on its own strand.
  void send(std::string message);
  [[nodiscard]] std::size_t socket_count();

 private:
  std::mutex mutex_;
  std::unordered_set<WebSocketSession*> sessions_;
  Greeting greeting_;
};

}  // namespace quorvell::engine
