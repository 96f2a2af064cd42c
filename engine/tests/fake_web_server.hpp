#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quorvell::engine::testing {

// A web site for fetch tests on a free loopback port: each path answers its own page (status,
// headers, body, and a delay before answering); other paths answer 404.
class FakeWebServer {
 public:
  struct Page {
    unsigned status = 200;
    std::vector<std::pair<std::string, std::string>> headers = {
        {"Content-Type", "text/html; charset=utf-8"}};
    std::string body;
    std::chrono::milliseconds delay{0};
  };

  FakeWebServer();
  ~FakeWebServer();
  FakeWebServer(const FakeWebServer&) = delete;
  FakeWebServer& operator=(const FakeWebServer&) = delete;

  void serve(const std::string& path, Page page);
  // Serves a redirect from `path` to `location`.
  void redirect(const std::string& path, const std::string& location);
  [[nodiscard]] std::string url(const std::string& path) const;
  // The request headers of the last request for `path`.
  [[nodiscard]] std::map<std::string, std::string> last_headers(const std::string& path);

 private:
  void accept_next();

  boost::asio::io_context ioc_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::mutex mutex_;
  std::map<std::string, Page> pages_;
  std::map<std::string, std::map<std::string, std::string>> seen_;
  std::thread thread_;
};

// `text` compressed in the gzip format.
[[nodiscard]] std::string gzipped(const std::string& text);

}  // namespace quorvell::engine::testing
