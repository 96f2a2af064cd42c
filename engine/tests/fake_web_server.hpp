#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "loopback_server.hpp"

namespace quorvell::engine::testing {

// A web site for fetch tests on a free loopback port: each path answers its own page (status,
// headers, body, and a delay before answering); other paths answer 404. Each connection is
// served on its own thread, so a slow page holds up no other.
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
  FakeWebServer(const FakeWebServer&) = delete;
  FakeWebServer& operator=(const FakeWebServer&) = delete;

  void serve(const std::string& path, Page page);
  // Serves a redirect from `path` to `location`.
  void redirect(const std::string& path, const std::string& location);
  // Serves a chain of `hops` redirects "<prefix>1" → "<prefix>2" → ... → `target`, and
  // answers the address of its first link.
  std::string redirect_chain(const std::string& prefix, int hops, const std::string& target);
  [[nodiscard]] std::string url(const std::string& path) const;
  // The request headers of the last request for `path`.
  [[nodiscard]] std::map<std::string, std::string> last_headers(const std::string& path);
  // The most requests that were being answered at the same time so far.
  [[nodiscard]] int most_at_once();

 private:
  void answer(boost::asio::ip::tcp::socket& socket);

  std::mutex mutex_;
  std::map<std::string, Page> pages_;
  std::map<std::string, std::map<std::string, std::string>> seen_;
  int answering_ = 0;
  int most_at_once_ = 0;
  // Last, so that it stops before what its connections use goes.
  LoopbackServer server_;
};

// `text` compressed in the gzip format.
[[nodiscard]] std::string gzipped(const std::string& text);

}  // namespace quorvell::engine::testing
