/*
 * Serves one connection on its loop. do_read arms a fresh parser and the header deadline, and
 * on_header picks the body limit from the content type. on_read then upgrades to a WebSocket,
 * answers on the loop, or posts the work to a pool and posts the answer back. send writes one
 * response kept in response_; on_write reads the next request or closes, and close drains the
 * client before the socket goes.
 */
#include "net/http_session.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <chrono>

#include "net/event_stream_writer.hpp"
#include "net/fail.hpp"
#include "net/websocket_session.hpp"

namespace quorvell::engine {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// This deadline also bounds each response write in send.
constexpr auto kHeaderDeadline = std::chrono::seconds(30);
constexpr auto kBodyDeadline = std::chrono::seconds(120);
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
constexpr auto kDrainDeadline = std::chrono::seconds(5);
constexpr std::size_t kDrainLimit = 128u << 20;

const Localized kTooLarge{"请求内容过大。", "The request body is too large."};

}  // namespace

HttpSession::HttpSession(boost::asio::ip::tcp::socket&& socket,
                         std::shared_ptr<const HttpHandler> handler,
                         std::shared_ptr<SharedState> state,
                         boost::asio::thread_pool::executor_type waiting,
                         boost::asio::thread_pool::executor_type outbound, std::stop_token stopping)
    : stream_(std::move(socket)),
      handler_(std::move(handler)),
      state_(std::move(state)),
      waiting_(std::move(waiting)),
      outbound_(std::move(outbound)),
      stopping_(std::move(stopping)) {}

void HttpSession::run() {
  boost::asio::dispatch(stream_.get_executor(),
                        beast::bind_front_handler(&HttpSession::do_read, shared_from_this()));
}

void HttpSession::do_read() {
  // A fresh parser for each request, since a beast parser reads one message only.
  parser_.emplace();
  parser_->header_limit(kHeaderLimit);
  // The parser checks Content-Length against its body limit while reading the header; the
  // limit for this request's type is set once the header is known.
  parser_->body_limit(kUploadBodyLimit);
  stream_.expires_after(kHeaderDeadline);
  http::async_read_header(stream_, buffer_, *parser_,
                          beast::bind_front_handler(&HttpSession::on_header, shared_from_this()));
}

void HttpSession::on_header(beast::error_code ec, std::size_t) {
  if (ec == http::error::end_of_stream) return close();
  // body_limit here means the declared Content-Length already passes the upload limit; it is
  // answered below with 413.
  if (ec && ec != http::error::body_limit) return fail(ec, "read header");
  const auto& request = parser_->get();
  auto content_type = request[http::field::content_type];
  auto limit = body_limit_for({content_type.data(), content_type.size()});
  auto length = parser_->content_length();
  // Example: a declared length of 10 MiB against a type limit of 1 MiB is refused before any body
  // byte is read.
  if (ec || (length && *length > limit)) {
    HttpRequest head;
    head.base() = request.base();
    // With keep_alive false, on_write closes and drains instead of reading another request from a
    // half-read body.
    head.keep_alive(false);
    return send(error_response(head, 413, kTooLarge));
  }
  // A body without Content-Length is checked as it arrives and reaches on_read as body_limit.
  parser_->body_limit(limit);
  stream_.expires_after(kBodyDeadline);
  http::async_read(stream_, buffer_, *parser_,
                   beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
}

void HttpSession::on_read(beast::error_code ec, std::size_t) {
  if (ec == http::error::body_limit) {
    HttpRequest head;
    head.base() = parser_->get().base();
    head.keep_alive(false);
    return send(error_response(head, 413, kTooLarge));
  }
  if (ec == http::error::end_of_stream) return close();
  if (ec) return fail(ec, "read");
  // Upgrades are handled before pace_of, so a WebSocket request never reaches handle.
  if (beast::websocket::is_upgrade(parser_->get())) return upgrade();
  switch (handler_->pace_of(parser_->get())) {
    case Pace::quick: return answer(handler_->handle(parser_->get()));
    case Pace::may_wait: return answer_off_the_loop(waiting_);
    case Pace::outbound: return answer_off_the_loop(outbound_);
  }
}

void HttpSession::answer_off_the_loop(const boost::asio::thread_pool::executor_type& workers) {
  // Nothing else touches the session meanwhile: no read is pending until the answer is sent.
  boost::asio::post(workers, [self = shared_from_this()] {
    auto reply = self->handler_->handle(self->parser_->get());
    // The answer is posted back to the stream's executor, so the socket is only used on its own
    // loop.
    boost::asio::post(self->stream_.get_executor(),
                      [self, reply = std::move(reply)]() mutable { self->answer(std::move(reply)); });
  });
}

void HttpSession::answer(HttpAnswer reply) {
  if (!reply.events) return send(std::move(reply.response));
  // The deadline is cleared before the socket is given away, so no timer of this stream acts on it
  // afterwards.
  stream_.expires_never();
  std::make_shared<EventStreamWriter>(stream_.release_socket(), outbound_, stopping_)
      ->run(std::move(reply.response), std::move(reply.events));
}

void HttpSession::upgrade() {
  auto request = parser_->release();
  auto target = parse_target({request.target().data(), request.target().size()});
  if (!target || target->path != "/api/v1/ws") {
    HttpRequest head;
    head.base() = request.base();
    head.keep_alive(false);
    return send(error_response(head, 404, {"未找到该接口。", "No such endpoint."}));
  }
  // The outcome of the token check is passed on with the request, not answered here.
  bool authorized = handler_->token_accepted(request, *target);
  stream_.expires_never();
  std::make_shared<WebSocketSession>(stream_.release_socket(), state_)
      ->run(std::move(request), authorized);
}

void HttpSession::send(HttpResponse response) {
  // response_ keeps the message alive while async_write runs; keep_alive is captured for on_write.
  response_ = std::move(response);
  bool keep_alive = response_.keep_alive();
  stream_.expires_after(kHeaderDeadline);
  http::async_write(
      stream_, response_,
      beast::bind_front_handler(&HttpSession::on_write, shared_from_this(), keep_alive));
}

void HttpSession::on_write(bool keep_alive, beast::error_code ec, std::size_t) {
  if (ec) return fail(ec, "write");
  if (!keep_alive) return close();
  do_read();
}

void HttpSession::close() {
  beast::error_code ec;
  // Only the sending side is shut, so the client sees the end of the answer while reads go on.
  stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
  // Closing a socket with unread data resets the connection, and the client may lose the
  // answer; so what is still arriving is read and dropped until the client closes.
  drained_ = 0;
  buffer_.clear();
  drain({}, 0);
}

void HttpSession::drain(beast::error_code ec, std::size_t bytes) {
  drained_ += bytes;
  // Any error, including the client's close or five seconds of silence, ends the drain, as does
  // passing 128 MiB.
  if (ec || drained_ > kDrainLimit) return;
  // Each read lands in the same 64 KiB that the previous one used, so drained data is never kept.
  buffer_.clear();
  stream_.expires_after(kDrainDeadline);
  stream_.async_read_some(buffer_.prepare(64 * 1024),
                          beast::bind_front_handler(&HttpSession::drain, shared_from_this()));
}

}  // namespace quorvell::engine
