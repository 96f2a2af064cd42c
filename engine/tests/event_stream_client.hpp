#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvell::engine::testing {

// One server-sent-event block as read from the wire; `event` is ":" for a comment.
struct StreamBlock {
  std::string event;
  nlohmann::json data;
};

// A raw-socket client for a streamed answer: sends one POST, reads the head, then the chunked
// body block by block, keeping every byte for checks of the framing.
class EventStreamClient {
 public:
  EventStreamClient(std::uint16_t port, const std::string& token, const std::string& target, const std::string& body,
                    const std::string& accept_language = "en-US");
  ~EventStreamClient();
  EventStreamClient(const EventStreamClient&) = delete;
  EventStreamClient& operator=(const EventStreamClient&) = delete;

  [[nodiscard]] unsigned status() const { return status_; }
  // Lower-case header names.
  [[nodiscard]] const std::map<std::string, std::string>& headers() const { return headers_; }
  // The body of an answer that is not a stream.
  [[nodiscard]] nlohmann::json json_body();

  // The next block, or nullopt when the stream ended or nothing came within `limit`.
  [[nodiscard]] std::optional<StreamBlock> next(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Every block up to the end of the stream.
  [[nodiscard]] std::vector<StreamBlock> rest(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // The bytes after the head, as they came (chunk framing included).
  [[nodiscard]] const std::string& raw_body() const { return raw_; }
  // True once the last chunk came.
  [[nodiscard]] bool ended() const { return ended_; }
  // Closes the connection, as a browser tab that stops reading does.
  void close();

 private:
  bool receive(std::chrono::milliseconds limit);
  void decode_chunks();

  int socket_ = -1;
  unsigned status_ = 0;
  std::map<std::string, std::string> headers_;
  std::string raw_;
  std::size_t decoded_up_to_ = 0;
  std::string payload_;
  bool ended_ = false;
  bool closed_by_peer_ = false;
};

}  // namespace quorvell::engine::testing
