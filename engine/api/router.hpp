#pragma once

#include <functional>
#include <string>
#include <vector>

#include "api/api_types.hpp"

namespace quorvell::engine {

using Handler = std::function<ApiResult(const ApiRequest&)>;

// Where a route's handler runs. A `quick` one (an answer kept in memory, or one short query
// that at most waits for the database lock) runs on the connection's event loop; any other on
// a worker thread, because it may wait on the disk or on another service, and a loop that
// waits stalls every connection it serves. An `outbound` one waits on a model provider for
// seconds or minutes: it runs on a pool of its own, so that a silent provider holds up
// neither the loops nor the workers that answer everything else.
enum class Pace { may_wait, quick, outbound };

// Maps a method and a path pattern ("/api/v1/inbox/{id}") to a handler.
class Router {
 public:
  // Adds a route; `{name}` segments match any one segment and land in ApiRequest::params.
  void add(boost::beast::http::verb method, const std::string& pattern, Handler handler,
           Pace pace = Pace::may_wait);

  // The pace of the route dispatch() would run for this request; may_wait when none matches.
  [[nodiscard]] Pace pace_of(boost::beast::http::verb method, const std::string& path) const;

  // Runs the handler of the matching route: 404 when no pattern matches the path, 405 when
  // patterns match but none for this method. Handler exceptions become a 500.
  [[nodiscard]] ApiResult dispatch(ApiRequest request) const;

 private:
  struct Route {
    boost::beast::http::verb method;
    std::vector<std::string> segments;
    Handler handler;
    Pace pace;
  };
  std::vector<Route> routes_;
};

// Splits "/a/b/c" into {"a", "b", "c"}.
[[nodiscard]] std::vector<std::string> path_segments(const std::string& path);

}  // namespace quorvell::engine
