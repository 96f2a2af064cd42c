/*
 * Listens on one TCP address and starts an HttpSession for each connection it accepts. open reads
 * the host only as a literal IP address, then opens, configures, binds and listens the acceptor,
 * turning the first step that fails into a text. run starts a loop in which each accept's handler
 * starts the next, and each accepted socket is placed on an executor the pool hands out. stop
 * closes the acceptor on its own executor, which aborts the pending accept and ends that loop.
 */
#include "net/listener.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/beast/core/bind_handler.hpp>

#include "net/fail.hpp"
#include "net/http_session.hpp"

namespace quorvell::engine {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;

Listener::Listener(IoContextPool& loops, std::shared_ptr<const HttpHandler> handler,
                   std::shared_ptr<SharedState> state)
    : loops_(loops), acceptor_(loops.first()), handler_(std::move(handler)), state_(std::move(state)) {}

std::expected<std::shared_ptr<Listener>, std::string> Listener::open(
    IoContextPool& loops, const std::string& host, std::uint16_t port,
    std::shared_ptr<const HttpHandler> handler, std::shared_ptr<SharedState> state) {
  boost::system::error_code ec;
  auto address = net::ip::make_address(host, ec);
  if (ec) return std::unexpected("'" + host + "' is not an IP address to listen on");
  // The listener is shared from the start because every accept handler holds it through
  // shared_from_this.
  auto listener = std::make_shared<Listener>(loops, std::move(handler), std::move(state));
  const std::string where = "port " + std::to_string(port) + " on " + host;
  tcp::endpoint endpoint{address, port};
  auto& acceptor = listener->acceptor_;
  if (acceptor.open(endpoint.protocol(), ec); ec) return std::unexpected("opening " + where + ": " + ec.message());
  // Lets a restart bind the port again while connections from the previous run still linger.
  if (acceptor.set_option(net::socket_base::reuse_address(true), ec); ec) {
    return std::unexpected("configuring " + where + ": " + ec.message());
  }
  if (acceptor.bind(endpoint, ec); ec) {
    if (ec == net::error::address_in_use) return std::unexpected(where + " is already in use");
    return std::unexpected("binding " + where + ": " + ec.message());
  }
  if (acceptor.listen(net::socket_base::max_listen_connections, ec); ec) {
    return std::unexpected("listening on " + where + ": " + ec.message());
  }
  return listener;
}

// Reads the bound endpoint, so after opening on port 0 this reports the port the system chose.
std::uint16_t Listener::port() const { return acceptor_.local_endpoint().port(); }

void Listener::run() { do_accept(); }

void Listener::stop() {
  // The close runs on the acceptor's executor so it cannot overlap an accept handler running
  // there; self keeps the listener alive until it does.
  net::dispatch(acceptor_.get_executor(), [self = shared_from_this()] {
    boost::system::error_code ec;
    self->acceptor_.close(ec);
  });
}

void Listener::do_accept() {
  // The new socket belongs to the executor passed here, so its session's I/O runs on that loop and
  // not on the acceptor's.
  acceptor_.async_accept(loops_.next_executor(),
                         beast::bind_front_handler(&Listener::on_accept, shared_from_this()));
}

void Listener::on_accept(boost::beast::error_code ec, tcp::socket socket) {
  // The aborted accept comes from stop; returning without re-arming ends the loop and releases
  // this handler's hold on the listener.
  if (ec == net::error::operation_aborted) return;
  if (ec) {
    fail(ec, "accept");
  } else {
    boost::system::error_code ignored;
    // A failure to set no-delay is ignored; the session still works without it.
    socket.set_option(tcp::no_delay(true), ignored);
    std::make_shared<HttpSession>(std::move(socket), handler_, state_, loops_.waiting_executor(),
                                  loops_.outbound_executor(), loops_.stopping())
        ->run();
  }
  // After any error other than an abort, accepting goes on.
  do_accept();
}

}  // namespace quorvell::engine
