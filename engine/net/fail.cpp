/*
 * Logs a failed network operation with its name, but stays silent on the errors that only mark an
 * ordinary end of a connection.
 */
#include "net/fail.hpp"

#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/error.hpp>
#include <string>

#include "core/log.hpp"

namespace quorvell::engine {

void fail(boost::beast::error_code ec, const char* what) {
  namespace net = boost::asio;
  // Each of these means the peer closed, the operation was cancelled or a deadline fired.
  if (ec == net::error::operation_aborted || ec == net::error::eof ||
      ec == net::error::connection_reset || ec == net::error::broken_pipe ||
      ec == boost::beast::error::timeout || ec == boost::beast::http::error::end_of_stream ||
      ec == boost::beast::websocket::error::closed) {
    return;
  }
  log_line(std::string(what) + ": " + ec.message());
}

}  // namespace quorvell::engine
