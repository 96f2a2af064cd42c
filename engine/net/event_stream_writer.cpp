/*
 * Streams server-sent events over a chunked HTTP response. run writes the head, then runs the
 * producer on the producers pool. send and send_piece post blocks onto the socket's executor,
 * where the queue and flags are handled. do_write batches all queued blocks into one HTTP chunk
 * with one write in flight, arms a 15 s keep-alive when there is nothing to send, and ends the
 * body once the producer has returned. Each write has a 60 s deadline that closes the connection,
 * and close or engine shutdown requests stop on gone_.
 */
#include "net/event_stream_writer.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>

#include "net/fail.hpp"

namespace quorvell::engine {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr auto kKeepAliveAfter = std::chrono::seconds(15);
constexpr auto kWriteDeadline = std::chrono::seconds(60);

std::string block_text(const std::string& event, const nlohmann::json& data) {
  // An empty event name yields an SSE comment line, which clients ignore; it keeps idle
  // connections open.
  if (event.empty()) return ": keep-alive\n\n";
  return "event: " + event + "\ndata: " + json_text(data) + "\n\n";
}

// `payload` framed as one HTTP chunk.
std::string chunk_of(const std::string& payload) {
  char size[24];
  // The chunk size is in hex: a 26-byte payload starts with "1a\r\n".
  std::snprintf(size, sizeof size, "%zx\r\n", payload.size());
  return size + payload + "\r\n";
}

}  // namespace

EventStreamWriter::EventStreamWriter(boost::asio::ip::tcp::socket&& socket,
                                     boost::asio::thread_pool::executor_type producers,
                                     std::stop_token engine_stopping)
    : socket_(std::move(socket)),
      producers_(std::move(producers)),
      idle_(socket_.get_executor()),
      write_deadline_(socket_.get_executor()) {
  // Engine shutdown requests stop on gone_, as close does when the client leaves.
  on_engine_stopping_.emplace(std::move(engine_stopping), std::function<void()>([this] { gone_.request_stop(); }));
}

void EventStreamWriter::run(HttpResponse head, EventProducer producer) {
  head_ = std::move(head);
  serializer_.emplace(head_);
  write_deadline_.expires_after(kWriteDeadline);
  // The timer fires without error only if the head write did not cancel it first, and then the
  // connection closes.
  write_deadline_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec) self->close();
  });
  http::async_write_header(socket_, *serializer_,
                           beast::bind_front_handler(&EventStreamWriter::on_head, shared_from_this()));
  // The producer runs on the pool so it may block; its sends come back to the socket executor
  // through posts.
  boost::asio::post(producers_, [self = shared_from_this(), producer = std::move(producer)]() mutable {
    producer(*self);
    // What the producer holds goes before the stream ends, so a client that reacts to the end
    // finds it released.
    producer = nullptr;
    // Posted after every send the producer made, so on_finished is queued behind them.
    boost::asio::post(self->socket_.get_executor(), [self] { self->on_finished(); });
  });
}

void EventStreamWriter::send(const std::string& event, const nlohmann::json& data) {
  boost::asio::post(socket_.get_executor(), [self = shared_from_this(), block = Block{event, data, "", false}]() mutable {
    self->enqueue(std::move(block));
  });
}

void EventStreamWriter::send_piece(const std::string& event, std::string_view text) {
  boost::asio::post(socket_.get_executor(),
                    [self = shared_from_this(), block = Block{event, nullptr, std::string(text), true}]() mutable {
                      self->enqueue(std::move(block));
                    });
}

void EventStreamWriter::enqueue(Block block) {
  // Blocks arriving after close or after the final chunk are dropped.
  if (closed_ || ended_) return;
  // Consecutive pieces of one event merge: pieces "He" and "llo" become one block sent as a single
  // event with {"text":"Hello"}.
  if (block.piece && !queue_.empty() && queue_.back().piece && queue_.back().event == block.event) {
    queue_.back().text += block.text;
  } else {
    queue_.push_back(std::move(block));
  }
  // While the head or a chunk is in flight, blocks wait in the queue for on_head or on_write to
  // drain it.
  if (!writing_) do_write();
}

void EventStreamWriter::on_head(beast::error_code ec, std::size_t) {
  write_deadline_.cancel();
  if (ec) {
    fail(ec, "event stream head");
    return close();
  }
  writing_ = false;
  // Reading starts only once the head is out; it detects the client hanging up.
  do_read();
  do_write();
}

void EventStreamWriter::do_read() {
  socket_.async_read_some(boost::asio::buffer(incoming_),
                          beast::bind_front_handler(&EventStreamWriter::on_read, shared_from_this()));
}

void EventStreamWriter::on_read(beast::error_code ec, std::size_t) {
  // The client sends nothing more on this connection; what it sends is dropped, and the end of
  // its side is the end of the stream.
  if (ec) return close();
  do_read();
}

void EventStreamWriter::do_write() {
  if (closed_) return;
  std::string payload;
  for (const auto& block : queue_) {
    payload += block.piece ? block_text(block.event, {{"text", block.text}}) : block_text(block.event, block.data);
  }
  queue_.clear();
  // Nothing to send and the producer is not done, so only the keep-alive timer is armed.
  if (payload.empty() && !finished_) return wait_idle();
  chunk_ = payload.empty() ? std::string() : chunk_of(payload);
  if (finished_) {
    // The zero-size chunk ends the chunked body, after any remaining payload, and ended_ refuses
    // later blocks.
    chunk_ += "0\r\n\r\n";
    ended_ = true;
  }
  writing_ = true;
  // A real write makes the keep-alive unnecessary.
  idle_.cancel();
  write_deadline_.expires_after(kWriteDeadline);
  write_deadline_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec) self->close();
  });
  boost::asio::async_write(socket_, boost::asio::buffer(chunk_),
                           beast::bind_front_handler(&EventStreamWriter::on_write, shared_from_this()));
}

void EventStreamWriter::on_write(beast::error_code ec, std::size_t) {
  write_deadline_.cancel();
  writing_ = false;
  if (ec) {
    fail(ec, "event stream write");
    return close();
  }
  if (ended_) {
    // The client reads to the end and closes; the pending read then closes this side.
    beast::error_code ignored;
    // Only the send side closes; the read continues until the client closes its side.
    socket_.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    return;
  }
  do_write();
}

void EventStreamWriter::wait_idle() {
  idle_.expires_after(kKeepAliveAfter);
  idle_.async_wait([self = shared_from_this()](beast::error_code ec) {
    // A cancelled or rearmed timer reports an error and sends nothing; otherwise an empty block
    // becomes a keep-alive line.
    if (ec || self->writing_ || self->closed_) return;
    self->enqueue(Block{});
  });
}

void EventStreamWriter::on_finished() {
  finished_ = true;
  if (!writing_) do_write();
}

void EventStreamWriter::close() {
  // Requested before the closed_ check, so repeated calls stay harmless.
  gone_.request_stop();
  if (closed_) return;
  closed_ = true;
  idle_.cancel();
  write_deadline_.cancel();
  beast::error_code ignored;
  // Errors are ignored because the peer may already be gone.
  socket_.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
}

}  // namespace quorvell::engine
