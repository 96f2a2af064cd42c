#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvell::daemon_health::testing {

struct ReceivedRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
};

struct Reply {
  int status = 200;
  std::string body;
  bool silent = false;  // accept the request and never answer
};

// A small HTTP/1.1 server on 127.0.0.1 for tests: answers each request with the handler's reply,
// records what it received, and stops (closing every connection) when destroyed.
class LoopbackHttpServer {
 public:
  using Handler = std::function<Reply(const ReceivedRequest&)>;

  // Listens on `port` (0 picks a free one); throws std::runtime_error when it cannot.
  explicit LoopbackHttpServer(Handler handler, std::uint16_t port = 0);
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
  ~LoopbackHttpServer();

  [[nodiscard]] std::uint16_t port() const { return port_; }
  [[nodiscard]] std::string base_url() const;
  [[nodiscard]] std::vector<ReceivedRequest> requests() const;

 private:
  void serve();
  void answer(int connection);

  Handler handler_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<ReceivedRequest> requests_;
  std::vector<int> held_;  // connections kept open without an answer
  std::thread thread_;
};

// A loopback port that nothing listens on right now.
[[nodiscard]] std::uint16_t free_loopback_port();

}  // namespace quorvell::daemon_health::testing
