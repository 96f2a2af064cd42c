#pragma once

#include <boost/beast/core/error.hpp>

namespace quorvell::engine {

// Reports a failed network operation to the log, except the ordinary ends of a connection
// (closed by either side, cancelled at shutdown, timed out).
void fail(boost::beast::error_code ec, const char* what);

}  // namespace quorvell::engine
