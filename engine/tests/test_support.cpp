/*
 * Shared test helpers: a temporary directory that removes itself, a blocking one-request HTTP/1.1
 * client over loopback, a free-port finder and a local-time helper. RunningEngine ties them
 * together: it starts the engine in a home inside its own temporary directory, on a port the OS
 * chooses, runs it on a background thread, and sends token-bearing requests to it through
 * http_request.
 */
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include "core/clock.hpp"
#include "core/local_time.hpp"

namespace quorvell::engine::testing {

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvell-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in the string's own buffer and creates the directory, so
  // pattern must stay a writable copy.
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; anything that cannot be removed is
  // left behind.
  std::filesystem::remove_all(path_, ec);
}

// A missing header gives an empty string; the lookup uses the name exactly as it is stored in the
// map.
std::string HttpResult::header(const std::string& name) const {
  auto found = headers.find(name);
  return found == headers.end() ? "" : found->second;
}

// Opens a new connection for each request and closes it afterwards; the throwing Boost overloads
// mean any connect, write or read failure throws instead of returning a status.
HttpResult http_request(std::uint16_t port, http::verb method, const std::string& target,
                        const std::string& body, const std::map<std::string, std::string>& headers) {
  net::io_context ioc;
  boost::beast::tcp_stream stream(ioc);
  stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  // 11 is HTTP/1.1 in Beast's version encoding.
  http::request<http::string_body> request{method, target, 11};
  request.set(http::field::host, "127.0.0.1");
  for (const auto& [name, value] : headers) request.set(name, value);
  if (!body.empty()) {
    request.body() = body;
    // Sets Content-Length, and this is done only when there is a body.
    request.prepare_payload();
  }
  http::write(stream, request);
  boost::beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // 64 << 20 is 67,108,864 bytes, so replies up to 64 MiB can be read.
  parser.body_limit(64u << 20);
  http::read(stream, buffer, parser);
  const auto& response = parser.get();
  HttpResult result;
  result.status = response.result_int();
  for (const auto& field : response) {
    result.headers[std::string(field.name_string())] = std::string(field.value());
  }
  result.body = response.body();
  boost::system::error_code ignored;
  stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  return result;
}

// Binding port 0 lets the OS pick a free port. The acceptor closes on return, so the port is free
// afterwards, but another process could take it before the test uses it.
std::uint16_t free_port() {
  net::io_context ioc;
  tcp::acceptor acceptor(ioc, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

// Gives a local ISO timestamp offset from now; a negative offset gives a time in the past.
std::string in(std::chrono::seconds from_now) {
  return iso_local(now_instant() + from_now);
}

RunningEngine::RunningEngine(std::filesystem::path web_dist, EngineEnvironment environment,
                             std::filesystem::path home)
    : engine_home_(home.empty() ? home_.path() / "home" : std::move(home)) {
  EngineConfig config;
  config.home = engine_home_;
  // Port 0 lets the OS choose; port() reports the one the engine actually got.
  config.port = 0;
  config.web_dist = std::move(web_dist);
  // The engine sees only the variables passed in, never the process environment, so tests control
  // HOME and everything else.
  auto lookup = [environment = std::move(environment)](const std::string& name) -> std::optional<std::string> {
    auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  auto started = Engine::start(config, lookup);
  // Throws, so a test fixture that holds a RunningEngine fails in its constructor.
  if (!started) throw std::runtime_error("engine did not start: " + started.error());
  engine_ = std::move(*started);
  thread_ = std::thread([this] { engine_->run(2); });
}

RunningEngine::~RunningEngine() {
  // stop comes before join, so that run returns and the thread can end.
  engine_->stop();
  thread_.join();
}

HttpResult RunningEngine::call(http::verb method, const std::string& target, const std::string& body,
                               std::map<std::string, std::string> headers) const {
  // emplace does not overwrite, so an Authorization or Content-Type passed by the caller is kept
  // as given.
  headers.emplace("Authorization", "Bearer " + token());
  if (!body.empty()) headers.emplace("Content-Type", "application/json");
  return http_request(port(), method, target, body, headers);
}

}  // namespace quorvell::engine::testing
