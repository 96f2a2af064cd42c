#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "api/api_types.hpp"

namespace quorvell::engine {

// The replies being streamed: at most one per conversation and kChatRepliesAtOnce in all, each
// with a stop that deleting or clearing its conversation pulls. Safe from any thread.
class ChatTurns {
 public:
  static constexpr std::size_t kChatRepliesAtOnce = 8;

  // A running reply's place; the reply counts as running until it is destroyed.
  class Hold {
   public:
    Hold(ChatTurns& turns, std::string conversation_id, std::stop_source stop)
        : turns_(turns), conversation_id_(std::move(conversation_id)), stop_(std::move(stop)) {}
    ~Hold() { turns_.release(conversation_id_); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // Stopped when the conversation is deleted or cleared.
    [[nodiscard]] std::stop_token stopped() const { return stop_.get_token(); }

   private:
    ChatTurns& turns_;
    std::string conversation_id_;
    std::stop_source stop_;
  };

  enum class Refusal { busy_here, too_many };

  // A place for a reply in the conversation, or why there is none.
  [[nodiscard]] std::expected<std::shared_ptr<Hold>, Refusal> start(const std::string& conversation_id);
  [[nodiscard]] bool running(const std::string& conversation_id) const;
  // Stops the conversation's reply, if one runs, and waits at most `limit` for it to end.
  void stop_and_wait(const std::string& conversation_id, std::chrono::milliseconds limit);

 private:
  void release(const std::string& conversation_id);

  mutable std::mutex mutex_;
  std::condition_variable ended_;
  std::map<std::string, std::stop_source> running_;
};

// The answer to a refused place: 409 for a reply running in the conversation, 503 for too many.
[[nodiscard]] ApiError refusal_error(ChatTurns::Refusal refusal);

}  // namespace quorvell::engine
