/*
 * Serves scripted pages over a loopback server. serve and redirect register a Page for each exact
 * request target. answer, run on each connection, reads one request, records its headers, waits
 * out the page's delay and writes that page or a 404. One mutex guards the page table, the
 * recorded headers and the count of answers in progress, since answers may overlap. gzipped
 * compresses a text into a gzip stream.
 */
#include "fake_web_server.hpp"

#include <zlib.h>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <stdexcept>

namespace quorvell::engine::testing {

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

FakeWebServer::FakeWebServer() : server_([this](tcp::socket& socket) { answer(socket); }) {}

// A second page for the same path replaces the first; an answer that has already copied its page
// keeps the old one.
void FakeWebServer::serve(const std::string& path, Page page) {
  std::lock_guard lock(mutex_);
  pages_[path] = std::move(page);
}

void FakeWebServer::redirect(const std::string& path, const std::string& location) {
  serve(path, {.status = 302, .headers = {{"Location", location}}, .body = "", .delay = {}});
}

std::string FakeWebServer::redirect_chain(const std::string& prefix, int hops,
                                          const std::string& target) {
  // With prefix "/r" and 3 hops: /r1 goes to /r2, /r2 to /r3 and /r3 to target, and the returned
  // URL is /r1's. With hops below 1 nothing is registered, so that URL gets 404.
  for (int hop = 1; hop <= hops; ++hop) {
    redirect(prefix + std::to_string(hop), hop == hops ? target : prefix + std::to_string(hop + 1));
  }
  return url(prefix + "1");
}

std::string FakeWebServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(server_.port()) + path;
}

std::map<std::string, std::string> FakeWebServer::last_headers(const std::string& path) {
  std::lock_guard lock(mutex_);
  // operator[] makes an empty entry for a path never requested, so such a path returns an empty
  // map.
  return seen_[path];
}

int FakeWebServer::most_at_once() {
  std::lock_guard lock(mutex_);
  return most_at_once_;
}

// One request per connection.
void FakeWebServer::answer(tcp::socket& socket) {
  boost::system::error_code ec;
  boost::beast::flat_buffer buffer;
  http::request<http::string_body> request;
  http::read(socket, buffer, request, ec);
  if (ec) return;
  // The target keeps its query string, so pages match on the full target and "/a?x=1" differs from
  // "/a".
  const std::string path(request.target());
  Page page{
      .status = 404, .headers = {{"Content-Type", "text/plain"}}, .body = "not found", .delay = {}};
  {
    std::lock_guard lock(mutex_);
    auto& headers = seen_[path];
    // Only the latest request to a path is kept. Header names are stored as sent, and a repeated
    // header keeps its last value.
    headers.clear();
    for (const auto& field : request)
      headers[std::string(field.name_string())] = std::string(field.value());
    if (auto found = pages_.find(path); found != pages_.end()) page = found->second;
    // Counted under the lock before the delay, so overlapping slow pages raise most_at_once_.
    most_at_once_ = std::max(most_at_once_, ++answering_);
  }
  // A zero delay skips the pause. When pause returns false, the count is still undone but no
  // response is written.
  const bool waited = page.delay.count() == 0 || server_.pause(page.delay);
  {
    std::lock_guard lock(mutex_);
    --answering_;
  }
  if (!waited) return;
  // 11 is HTTP/1.1 in Beast's version encoding; prepare_payload then sets Content-Length from the
  // body.
  http::response<http::string_body> response{static_cast<http::status>(page.status), 11};
  for (const auto& [name, value] : page.headers) response.set(name, value);
  response.body() = page.body;
  response.prepare_payload();
  http::write(socket, response, ec);
}

std::string gzipped(const std::string& text) {
  z_stream stream{};
  // 15 + 16: a window of 2^15 with a gzip header and trailer.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // deflateBound sizes the buffer so that one Z_FINISH call can write the whole stream; total_out
  // then trims it.
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace quorvell::engine::testing
