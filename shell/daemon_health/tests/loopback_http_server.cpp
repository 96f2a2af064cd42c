#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <boost/beast/http/status.hpp>
#include <cctype>
#include <stdexcept>

namespace quorvell::daemon_health::testing {
namespace {

// Returns the listening descriptor and stores the actual port in bound, throwing if socket, bind
// or listen fails. SO_REUSEADDR lets a port recently closed by free_loopback_port be bound again.
int listen_on(std::uint16_t port, std::uint16_t& bound) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 16) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  bound = ntohs(address.sin_port);
  return fd;
}

// Reads until the blank line that ends the headers, and never reads the body. Returns nullopt if
// the peer closes or errors first. For "GET /api/v1/health HTTP/1.1" the method is "GET" and the
// path is "/api/v1/health". Header names are lower-cased, and a repeated header keeps its last
// value.
std::optional<ReceivedRequest> read_request(int connection) {
  std::string data;
  std::array<char, 4096> buffer{};
  while (data.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = ::recv(connection, buffer.data(), buffer.size(), 0);
    if (got <= 0) return std::nullopt;
    data.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ReceivedRequest request;
  const auto line_end = data.find("\r\n");
  const std::string first = data.substr(0, line_end);
  const auto space = first.find(' ');
  request.method = first.substr(0, space);
  request.path = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
  std::size_t at = line_end + 2;
  while (true) {
    const auto end = data.find("\r\n", at);
    if (end == at || end == std::string::npos) break;
    const std::string line = data.substr(at, end - at);
    const auto colon = line.find(':');
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The value starts at the first non-space character after the colon.
    request.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    at = end + 2;
  }
  return request;
}

// The reason phrase comes from Beast's status table, and every reply closes the connection. A 204
// reply gets neither Content-Length nor body. MSG_NOSIGNAL keeps a closed peer from raising
// SIGPIPE. Partial sends are resumed in the loop, and any failure abandons the reply.
void send_reply(int connection, const Reply& reply) {
  namespace http = boost::beast::http;
  const auto reason =
      http::obsolete_reason(http::int_to_status(static_cast<unsigned>(reply.status)));
  std::string text = "HTTP/1.1 " + std::to_string(reply.status) + " " + std::string(reason) +
                     "\r\nConnection: close\r\n";
  if (reply.status != 204) text += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  text += "\r\n";
  if (reply.status != 204) text += reply.body;
  std::string_view rest(text);
  while (!rest.empty()) {
    const ssize_t sent = ::send(connection, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(sent));
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler, std::uint16_t port)
    : handler_(std::move(handler)) {
  listener_ = listen_on(port, port_);
  // A byte written to wake_[1] makes the serving thread's poll return.
  if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // The thread starts last, so serve sees the listener and the pipe already set up.
  thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  const char stop = 'x';
  (void)::write(wake_[1], &stop, 1);
  thread_.join();
  // Held silent connections are closed only after the join, so their clients see the close only
  // when the server is destroyed.
  for (const int held : held_) ::close(held);
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::string LoopbackHttpServer::base_url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<ReceivedRequest> LoopbackHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::serve() {
  std::array<pollfd, 2> fds{pollfd{listener_, POLLIN, 0}, pollfd{wake_[0], POLLIN, 0}};
  while (true) {
    // An error from poll, such as an interrupted call, is simply retried.
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    // Any event on the wake pipe ends the loop, even if connections are still waiting.
    if (fds[1].revents != 0) return;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) answer(connection);
  }
}

// The connection is handled on the serving thread, so a slow client delays the next one.
void LoopbackHttpServer::answer(int connection) {
  const auto request = read_request(connection);
  if (!request) {
    ::close(connection);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(*request);
  }
  const Reply reply = handler_(*request);
  if (reply.silent) {
    held_.push_back(connection);
    return;
  }
  send_reply(connection, reply);
  ::close(connection);
}

// Binds port 0, reads the assigned port and closes the listener again. The port is then known but
// has nothing listening on it.
std::uint16_t free_loopback_port() {
  std::uint16_t port = 0;
  ::close(listen_on(0, port));
  return port;
}

}  // namespace quorvell::daemon_health::testing
