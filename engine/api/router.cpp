/*
 * Matches requests against routes in the order they were added. Patterns and paths are split into
 * segments, where a literal segment must be equal and a `{name}` segment captures the path's
 * segment. dispatch() runs the first route whose segments and method both fit. It answers 405
 * rather than 404 when some pattern matched the path. pace_of() finds the route the same way, so
 * the caller can choose where to run the handler.
 */
#include "api/router.hpp"

#include <exception>
#include <map>

namespace quorvell::engine {

std::vector<std::string> path_segments(const std::string& path) {
  std::vector<std::string> segments;
  std::size_t start = 0;
  // Empty segments are dropped: "/a//b/" gives {"a","b"}, while "" and "/" give {}. The loop runs
  // until start passes the size, so a segment after the last slash is kept.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) segments.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

namespace {

bool is_parameter(const std::string& segment) {
  // "{}" is too short to be a parameter and is compared literally.
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

bool matches(const std::vector<std::string>& pattern, const std::vector<std::string>& path,
             std::map<std::string, std::string>& params) {
  // Segment counts must be equal, so "/a/{id}" never matches "/a". `params` is written only on
  // success; a repeated name keeps the later segment.
  if (pattern.size() != path.size()) return false;
  std::map<std::string, std::string> found;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (is_parameter(pattern[i])) {
      found[pattern[i].substr(1, pattern[i].size() - 2)] = path[i];
    } else if (pattern[i] != path[i]) {
      return false;
    }
  }
  params = std::move(found);
  return true;
}

}  // namespace

void Router::add(boost::beast::http::verb method, const std::string& pattern, Handler handler,
                 Pace pace) {
  routes_.push_back({method, path_segments(pattern), std::move(handler), pace});
}

Pace Router::pace_of(boost::beast::http::verb method, const std::string& path) const {
  const auto segments = path_segments(path);
  std::map<std::string, std::string> params;
  for (const auto& route : routes_) {
    // The first route matching both method and segments wins, as in dispatch(), so both pick the
    // same route.
    if (route.method == method && matches(route.segments, segments, params)) return route.pace;
  }
  return Pace::may_wait;
}

ApiResult Router::dispatch(ApiRequest request) const {
  const auto segments = path_segments(request.path);
  bool path_known = false;
  for (const auto& route : routes_) {
    // A fresh map per route keeps a failed match from leaking captures into the next one.
    std::map<std::string, std::string> params;
    if (!matches(route.segments, segments, params)) continue;
    path_known = true;
    if (route.method != request.method) continue;
    request.params = std::move(params);
    // Only exceptions derived from std::exception become a 500; any other kind propagates to the
    // caller.
    try {
      return route.handler(request);
    } catch (const std::exception& error) {
      return std::unexpected(internal_error(error.what()));
    }
  }
  if (path_known) {
    return std::unexpected(ApiError{405, {"该地址不支持此请求方法。", "This method is not allowed here."}});
  }
  return std::unexpected(not_found({"未找到该接口。", "No such endpoint."}));
}

}  // namespace quorvell::engine
