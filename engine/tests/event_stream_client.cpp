/*
 * Speaks HTTP/1.1 by hand over a loopback socket to read streamed answers. The constructor sends
 * the whole POST, parses the status and headers, and leaves the rest of the bytes in raw_. For a
 * stream, next decodes chunks from raw_ into payload_ and cuts out one block, ended by a blank
 * line, at a time. It calls receive for more bytes whenever no block is complete. json_body
 * instead reads a plain Content-Length body from raw_.
 */
#include "event_stream_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace quorvell::engine::testing {

namespace {

std::string lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string trimmed(const std::string& text) {
  const auto start = text.find_first_not_of(" \t\r");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t\r") - start + 1);
}

}  // namespace

EventStreamClient::EventStreamClient(std::uint16_t port, const std::string& token, const std::string& target,
                                     const std::string& body, const std::string& accept_language) {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("connecting to the engine failed");
  }
  const std::string request = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                              "\r\nContent-Type: application/json\r\nAccept: text/event-stream\r\n"
                              "Origin: http://page.test\r\nAccept-Language: " + accept_language +
                              "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  std::size_t sent = 0;
  // send may write only part of the request, so the loop goes on from the last byte sent;
  // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
  while (sent < request.size()) {
    auto wrote = ::send(socket_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) throw std::runtime_error("sending the request failed");
    sent += static_cast<std::size_t>(wrote);
  }
  std::size_t head_end;
  while ((head_end = raw_.find("\r\n\r\n")) == std::string::npos) {
    if (!receive(std::chrono::seconds(20))) throw std::runtime_error("no answer head");
  }
  const std::string head = raw_.substr(0, head_end);
  raw_.erase(0, head_end + 4);
  // The three digits after "HTTP/1.1 " (offset 9) are the status, for example 200 from "HTTP/1.1
  // 200 OK".
  status_ = static_cast<unsigned>(std::stoul(head.substr(9, 3)));
  // The status line is skipped. Each later line is split at its first colon, with the name
  // lower-cased and the value trimmed. A line without a colon is ignored, and a repeated name
  // keeps the last value.
  std::size_t line = head.find("\r\n");
  while (line != std::string::npos) {
    std::size_t next = head.find("\r\n", line + 2);
    std::string header = head.substr(line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
    if (auto colon = header.find(':'); colon != std::string::npos) {
      headers_[lower(header.substr(0, colon))] = trimmed(header.substr(colon + 1));
    }
    line = next;
  }
}

EventStreamClient::~EventStreamClient() { close(); }

void EventStreamClient::close() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
}

bool EventStreamClient::receive(std::chrono::milliseconds limit) {
  if (socket_ < 0 || closed_by_peer_) return false;
  pollfd ready{.fd = socket_, .events = POLLIN, .revents = 0};
  // A timeout or poll error returns false without marking the connection closed, so a later call
  // can still read.
  if (::poll(&ready, 1, static_cast<int>(limit.count())) <= 0) return false;
  char buffer[8192];
  auto got = ::recv(socket_, buffer, sizeof buffer, 0);
  // A zero-length or failed read marks the peer closed, and every later call then returns false at
  // once.
  if (got <= 0) {
    closed_by_peer_ = true;
    return false;
  }
  raw_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

nlohmann::json EventStreamClient::json_body() {
  const std::size_t length = std::stoul(headers_.at("content-length"));
  while (raw_.size() < length && receive(std::chrono::seconds(20))) {
  }
  return nlohmann::json::parse(raw_.substr(0, length));
}

void EventStreamClient::decode_chunks() {
  while (!ended_) {
    const std::size_t size_end = raw_.find("\r\n", decoded_up_to_);
    if (size_end == std::string::npos) return;
    // Chunk sizes are hex, and decoded_up_to_ marks how much of raw_ is decoded. For
    // "5\r\nhello\r\n0\r\n\r\n", the size-5 chunk needs 10 bytes, adds hello and moves the mark to
    // 10; the size-0 chunk then ends the stream at 15.
    const std::size_t size = std::stoul(raw_.substr(decoded_up_to_, size_end - decoded_up_to_), nullptr, 16);
    if (raw_.size() < size_end + 2 + size + 2) return;
    payload_ += raw_.substr(size_end + 2, size);
    decoded_up_to_ = size_end + 2 + size + 2;
    if (size == 0) ended_ = true;
  }
}

std::optional<StreamBlock> EventStreamClient::next(std::chrono::milliseconds limit) {
  while (true) {
    decode_chunks();
    if (auto end = payload_.find("\n\n"); end != std::string::npos) {
      const std::string text = payload_.substr(0, end);
      payload_.erase(0, end + 2);
      StreamBlock block;
      std::size_t start = 0;
      // The <= test also reads the last line, which has no newline after it.
      while (start <= text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos) stop = text.size();
        const std::string line = text.substr(start, stop - start);
        if (line.starts_with(":")) block.event = ":";
        if (line.starts_with("event: ")) block.event = line.substr(7);
        if (line.starts_with("data: ")) block.data = nlohmann::json::parse(line.substr(6));
        start = stop + 1;
      }
      return block;
    }
    // Complete blocks are still returned after the end of the stream; nullopt comes only when no
    // block is complete and either no more bytes can come or the wait ran out.
    if (ended_ || !receive(limit)) return std::nullopt;
  }
}

std::vector<StreamBlock> EventStreamClient::rest(std::chrono::milliseconds limit) {
  std::vector<StreamBlock> blocks;
  while (auto block = next(limit)) blocks.push_back(std::move(*block));
  return blocks;
}

}  // namespace quorvell::engine::testing
