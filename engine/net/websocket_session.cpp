/*
 * Serves one upgraded WebSocket connection that only pushes text to its client. run sets the
 * socket's timeouts and incoming size limit and answers the handshake; on_accept then either
 * closes an unauthorized socket or joins SharedState, queues the greeting and starts reading.
 * Incoming data is read only to be thrown away. send hops onto the socket's executor, where
 * on_send queues the message and on_write drains the queue one write at a time. Each handler holds
 * the session through shared_from_this, so it lives while any operation is pending, and it leaves
 * SharedState on destruction only if it joined.
 */
#include "net/websocket_session.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <chrono>

#include "net/fail.hpp"

namespace quorvell::engine {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

namespace {

// Past this many unsent events a socket is too slow to follow and is closed.
constexpr std::size_t kMaxQueued = 1024;
// Incoming messages are not used; this keeps a client from sending large ones.
constexpr std::size_t kMaxIncoming = 64 * 1024;

}  // namespace

WebSocketSession::WebSocketSession(boost::asio::ip::tcp::socket&& socket,
                                   std::shared_ptr<SharedState> state)
    : ws_(std::move(socket)), state_(std::move(state)) {}

WebSocketSession::~WebSocketSession() {
  if (joined_) state_->leave(this);
}

void WebSocketSession::run(HttpRequest request, bool authorized) {
  authorized_ = authorized;
  // Copied now because the greeting is built in on_accept, after run has returned and `request` is
  // gone.
  accept_language_ = std::string(request[beast::http::field::accept_language]);
  // Clears the deadline left from the HTTP phase; the WebSocket timeouts set below take over.
  beast::get_lowest_layer(ws_).expires_never();
  websocket::stream_base::timeout timeout{};
  timeout.handshake_timeout = std::chrono::seconds(30);
  // Half-way through an idle period a ping is sent; no answer by its end closes the socket.
  timeout.idle_timeout = std::chrono::seconds(60);
  timeout.keep_alive_pings = true;
  ws_.set_option(timeout);
  ws_.read_message_max(kMaxIncoming);
  ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
    response.set(beast::http::field::server, "quorvell-daemon");
  }));
  ws_.async_accept(request, beast::bind_front_handler(&WebSocketSession::on_accept, shared_from_this()));
}

void WebSocketSession::on_accept(beast::error_code ec) {
  if (ec) return fail(ec, "websocket accept");
  if (!authorized_) {
    ws_.async_close(websocket::close_reason(websocket::close_code::policy_error, "invalid token"),
                    [self = shared_from_this()](beast::error_code) {});
    return;
  }
  state_->join(this);
  joined_ = true;
  // Greeting messages take the same queued path as broadcasts, so only one write is ever in
  // flight.
  for (auto& message : state_->greet(accept_language_)) send(std::make_shared<const std::string>(std::move(message)));
  do_read();
}

void WebSocketSession::do_read() {
  ws_.async_read(buffer_, beast::bind_front_handler(&WebSocketSession::on_read, shared_from_this()));
}

void WebSocketSession::on_read(beast::error_code ec, std::size_t) {
  if (ec) return fail(ec, "websocket read");
  // Data is dropped, but reading must go on so pings and the close frame are processed; any read
  // error ends the loop.
  buffer_.consume(buffer_.size());
  do_read();
}

void WebSocketSession::send(const std::shared_ptr<const std::string>& message) {
  // Posting keeps every touch of queue_ on the socket's executor; the same string is shared by all
  // sessions it goes to.
  boost::asio::post(ws_.get_executor(), beast::bind_front_handler(&WebSocketSession::on_send,
                                                                  shared_from_this(), message));
}

void WebSocketSession::on_send(const std::shared_ptr<const std::string>& message) {
  // At 1024 queued messages the raw socket is closed; the pending read and write then fail and
  // their handlers end, letting the session go.
  if (queue_.size() >= kMaxQueued) {
    beast::get_lowest_layer(ws_).socket().close();
    return;
  }
  queue_.push_back(message);
  // Only one async_write may be pending on a stream, so later messages wait here for on_write.
  if (queue_.size() > 1) return;  // a write is already in flight
  do_write();
}

void WebSocketSession::do_write() {
  ws_.text(true);
  ws_.async_write(boost::asio::buffer(*queue_.front()),
                  beast::bind_front_handler(&WebSocketSession::on_write, shared_from_this()));
}

void WebSocketSession::on_write(beast::error_code ec, std::size_t) {
  if (ec) return fail(ec, "websocket write");
  // The front stays queued until its write completes because the buffer points into its string.
  queue_.erase(queue_.begin());
  if (!queue_.empty()) do_write();
}

}  // namespace quorvell::engine
