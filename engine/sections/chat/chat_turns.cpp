/*
 * Tracks running replies in a map from conversation id to stop source, guarded by a mutex. start
 * adds an entry and hands out a Hold, whose destructor calls release to erase the entry and wake
 * waiters. stop_and_wait pulls the entry's stop and waits until the entry is gone or the limit
 * passes.
 */
#include "sections/chat/chat_turns.hpp"

namespace quorvell::engine {

std::expected<std::shared_ptr<ChatTurns::Hold>, ChatTurns::Refusal> ChatTurns::start(
    const std::string& conversation_id) {
  std::lock_guard lock(mutex_);
  // A busy conversation is refused before the overall limit is checked.
  if (running_.contains(conversation_id)) return std::unexpected(Refusal::busy_here);
  if (running_.size() >= kChatRepliesAtOnce) return std::unexpected(Refusal::too_many);
  std::stop_source stop;
  // Copies of a stop_source share one stop state, so pulling the map's copy stops the Hold's
  // token.
  running_.emplace(conversation_id, stop);
  return std::make_shared<Hold>(*this, conversation_id, std::move(stop));
}

bool ChatTurns::running(const std::string& conversation_id) const {
  std::lock_guard lock(mutex_);
  return running_.contains(conversation_id);
}

void ChatTurns::stop_and_wait(const std::string& conversation_id, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  auto found = running_.find(conversation_id);
  if (found == running_.end()) return;
  found->second.request_stop();
  // On timeout it simply returns; the reply keeps running.
  ended_.wait_for(lock, limit, [&] { return !running_.contains(conversation_id); });
}

ApiError refusal_error(ChatTurns::Refusal refusal) {
  if (refusal == ChatTurns::Refusal::busy_here) {
    return {409, {"该对话正在生成回复，请等它结束或先停止。",
                  "A reply is already running in this conversation; wait for it or stop it first."}};
  }
  return {503, {"同时进行的回复过多，请稍后再试。", "Too many replies are running at once; try again shortly."}};
}

void ChatTurns::release(const std::string& conversation_id) {
  {
    std::lock_guard lock(mutex_);
    running_.erase(conversation_id);
  }
  // The notify comes after the lock is released.
  ended_.notify_all();
}

}  // namespace quorvell::engine
