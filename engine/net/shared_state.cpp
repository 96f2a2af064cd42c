#include "net/shared_state.hpp"

#include <memory>
#include <vector>

#include "net/websocket_session.hpp"

namespace quorvell::engine {

void SharedState::join(WebSocketSession* session) {
  std::lock_guard lock(mutex_);
  sessions_.insert(session);
}

void SharedState::leave(WebSocketSession* session) {
  std::lock_guard lock(mutex_);
  sessions_.erase(session);
}

std::size_t SharedState::socket_count() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void SharedState::send(std::string message) {
  auto shared = std::make_shared<const std::string>(std::move(message));
  // Sessions are collected under the lock and sent to outside it, so a session that closes
  // meanwhile (and calls leave) never waits on a send.
  std::vector<std::weak_ptr<WebSocketSession>> targets;
  {
    std::lock_guard lock(mutex_);
    targets.reserve(sessions_.size());
    for (auto* session : sessions_) targets.push_back(session->weak_from_this());
  }
  for (const auto& target : targets) {
    if (auto session = target.lock()) session->send(shared);
  }
}

}  // namespace quorvell::engine
