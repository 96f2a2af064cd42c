#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  [[nodiscard]] std::string url() const;
  // The requests so far, oldest first.
  [[nodiscard]] std::vector<Received> received();

 private:
  void accept_next();

  unsigned status_;
  std::string body_;
  boost::asio::io_context ioc_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::mutex mutex_;
  std::vector<Received> received_;
  std::thread thread_;
};

}  // namespace quorvell::engine::testing
