#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "loopback_server.hpp"

namespace quorvell::engine::testing {

// An outside HTTP service for tests, on a free loopback port: answers every request with one
// fixed status and JSON body, and records what it received.
class FakeHttpServer {
 public:
  struct Received {
    std::string method;
    std::string target;
    std::string content_type;
    std::string body;
  };

  FakeHttpServer(unsigned status, std::string body);
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  [[nodiscard]] std::string url() const;
  // The requests so far, oldest first.
  [[nodiscard]] std::vector<Received> received();

 private:
  void serve(boost::asio::ip::tcp::socket& socket);

  unsigned status_;
  std::string body_;
  std::mutex mutex_;
  std::vector<Received> received_;
  // Last, so that it stops before what its connections use goes.
  LoopbackServer server_;
};

}  // namespace quorvell::engine::testing
