#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "loopback_server.hpp"

namespace quorvell::engine::testing {

// The messaging bot service for tests, on a free loopback port, speaking its JSON: one login QR
// ("qr-1") whose status walks through the scripted list (the last one repeats; "confirmed"
// carries the credentials below and this server's own address as `baseurl`), long polls held
// until a message is queued, and every request recorded.
//
// Tests in other processes drive it over HTTP: PUT /__fake/qr with the list of statuses,
// POST /__fake/message with {text, context_token, from (the linked user when absent)} and
// GET /__fake/requests for what it received ({method, target, body}, oldest first).
class FakeIlinkServer {
 public:
  static constexpr const char* kQrCode = "qr-1";
  static constexpr const char* kBotToken = "secret-bot-token-7f3a";
  static constexpr const char* kBotId = "bot-42@im.bot";
  static constexpr const char* kUserId = "linked-user@im.wechat";

  struct Received {
    // Its place among all requests, from 0.
    std::size_t sequence;
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;
    nlohmann::json body;
  };

  FakeIlinkServer();
  ~FakeIlinkServer();
  FakeIlinkServer(const FakeIlinkServer&) = delete;
  FakeIlinkServer& operator=(const FakeIlinkServer&) = delete;

  [[nodiscard]] std::uint16_t port() const { return server_.port(); }
  [[nodiscard]] std::string url() const;
  // The statuses the QR reports, one per status request.
  void script_qr(std::vector<std::string> statuses);
  // A text message from `from` with a context token, answered to the next (or waiting) poll.
  void queue_text(const std::string& from, const std::string& text, const std::string& context_token);
  // From now on every poll answers this error code.
  void fail_polls_with(int errcode);

  // Waits until a request matches; its record, or nullopt after `limit`.
  [[nodiscard]] std::optional<Received> wait_for(const std::function<bool(const Received&)>& match,
                                                 std::chrono::milliseconds limit = std::chrono::seconds(10));
  [[nodiscard]] std::size_t request_count();
  // Every request whose path (without query) is `path`, oldest first.
  [[nodiscard]] std::vector<Received> received(const std::string& path);

 private:
  void answer(boost::asio::ip::tcp::socket& socket);
  // The status and body of an answer to a /__fake/ control; nullopt for the service's paths.
  std::optional<std::pair<unsigned, nlohmann::json>> control(const std::string& method, const std::string& path,
                                                             const nlohmann::json& body);
  nlohmann::json reply_to(const Received& request);
  nlohmann::json hold_poll();

  std::mutex mutex_;
  std::condition_variable changed_;
  bool closing_ = false;
  std::vector<Received> received_;
  std::deque<std::string> qr_statuses_ = {"wait"};
  std::deque<nlohmann::json> messages_;
  int poll_errcode_ = 0;
  int cursor_ = 0;
  // Last, so that it stops before what its connections use goes.
  LoopbackServer server_;
};

}  // namespace quorvell::engine::testing
