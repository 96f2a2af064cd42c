/*
 * Runs a fake HTTP service on a loopback server. Each connection is read as one request, recorded
 * under the mutex, and answered with the fixed status and body given at construction. received()
 * copies the record under the same lock, so tests can read it while connections are still being
 * served.
 */
#include "fake_http_server.hpp"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace quorvell::engine::testing {

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

FakeHttpServer::FakeHttpServer(unsigned status, std::string body)
    : status_(status), body_(std::move(body)), server_([this](tcp::socket& socket) { serve(socket); }) {}

std::string FakeHttpServer::url() const {
  return "http://127.0.0.1:" + std::to_string(server_.port());
}

std::vector<FakeHttpServer::Received> FakeHttpServer::received() {
  std::lock_guard lock(mutex_);
  return received_;
}

// One request per connection: enough for a client under test.
void FakeHttpServer::serve(tcp::socket& socket) {
  boost::system::error_code ec;
  boost::beast::flat_buffer buffer;
  http::request<http::string_body> request;
  http::read(socket, buffer, request, ec);
  if (ec) return;
  {
    std::lock_guard lock(mutex_);
    received_.push_back({std::string(request.method_string()), std::string(request.target()),
                         std::string(request[http::field::content_type]), request.body()});
  }
  http::response<http::string_body> response{static_cast<http::status>(status_), 11};
  response.set(http::field::content_type, "application/json");
  response.body() = body_;
  response.prepare_payload();
  http::write(socket, response, ec);
}

}  // namespace quorvell::engine::testing
